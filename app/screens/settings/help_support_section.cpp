#include "app/screens/settings/help_support_section.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"

namespace tavi {
namespace {

QString refusalText(SupportRequestError error) {
  switch (error) {
    case SupportRequestError::dailyLimitReached:
      return "That is as many requests as one day takes. Try again tomorrow; your words are still here.";
    case SupportRequestError::installationRequired:
      return "The service could not tell which installation this is, so it took nothing. Try again in a moment.";
    case SupportRequestError::invalidType: return "The service did not take that kind of request.";
    case SupportRequestError::failed: break;
  }
  return "It could not be sent just now. Your words are still here.";
}

Widget requestRow(const SupportRequest& request, const Theme& theme) {
  return Row{.gap = 12}({
      oneLine(request.title.isEmpty() ? QString("(untitled)") : request.title,
              {.size = theme.type.compactBody, .color = theme.ink}) |
          expanded(),
      oneLine(request.status.label(),
              {.size = theme.type.small, .color = request.status.isOpen() ? theme.accent : theme.inkTertiary}),
  });
}

class HelpSupportSectionState final : public State<HelpSupportSection> {
  Widget build(Context& context) override {
    AccountServices& account = TaviControllerScope::read(context).account();
    const SupportRequests& support = account.support;
    context.watch(support);
    context.watch(title_);
    context.watch(body_);
    const Theme& theme = Theme::of(context);
    if (!account.apiClient.hasBackend()) {
      return SettingsSection{.icon = Icon::support,
                             .title = "Help and support",
                             .subtitle = "Requests go to Tavi's service, which this build does not reach."};
    }
    std::vector<ChoiceChip> types;
    for (const auto& row : kSupportRequestTypes) types.push_back({row.label});
    const auto typeIndex = int(type_);
    return SettingsSection{
        .icon = Icon::support,
        .title = "Help and support",
        .subtitle = "Ask a question, report a bug or suggest an idea. It goes to the people who make Tavi.",
        .children = {
            ChoiceChips{types, typeIndex,
                        [this](std::optional<int> index) {
                          if (index) set(type_, kSupportRequestTypes.values().at(*index));
                        }} |
                key("support-type"),
            TextField{.controller = &title_,
                      .label = "Title",
                      .hint = "In a few words",
                      .maxLength = 140,
                      .enabled = !sending_},
            TextField{.controller = &body_,
                      .label = "Details",
                      .hint = "What happened, or what you would like",
                      .minLines = 3,
                      .maxLines = 8,
                      .enabled = !sending_},
            CheckboxRow{"Include diagnostics",
                        "The screen you sent it from, the platform and, while usage analytics is on, its id. Never "
                        "your record.",
                        diagnostics_, [this](bool on) { set(diagnostics_, on); }},
            Row{.gap = 12}({
                when(!note_.isEmpty(),
                     [&] {
                       return Text{note_,
                                   {.size = theme.type.compactBody,
                                    .color = noteIsError_ ? theme.status.orange : theme.inkSecondary}} |
                              expanded();
                     }),
                when(note_.isEmpty(), Widget{} | expanded()),
                FilledButton{.label = sending_ ? "Sending…" : "Send",
                             .icon = Icon::send,
                             .onPressed = [this] { tasks().start(send()); },
                             .enabled = !sending_ && !trim(title_.text()).isEmpty() && !trim(body_.text()).isEmpty()} |
                    key("support-send"),
            }),
            when(!support.requests().empty(),
                 [&] {
                   return Column{.gap = 8, .cross = Cross::stretch}({
                       Eyebrow{"YOUR REQUESTS"},
                       each(support.requests(),
                            [&](const SupportRequest& request) { return requestRow(request, theme); }),
                   });
                 }),
        }};
  }

  Task<> send() {
    AccountServices& account = TaviControllerScope::read(context()).account();
    const SupportRequestDraft draft =
        composeSupportRequest(account.usage, type_, trim(title_.text()), trim(body_.text()), "settings", diagnostics_);
    set(sending_, true);
    const Result<SupportRequestReceipt> receipt = co_await account.support.submit(draft);
    sending_ = false;
    if (!receipt) {
      showNote("This Mac's Keychain would not give Tavi's installation id, so nothing was sent.", true);
    } else if (receipt->error) {
      showNote(refusalText(*receipt->error), true);
    } else {
      title_.clear();
      body_.clear();
      showNote("Sent. It is listed under Your requests, with where it stands.", false);
    }
  }

  void showNote(QString note, bool isError) {
    note_ = std::move(note);
    noteIsError_ = isError;
    setState();
  }

  SupportRequestType type_ = SupportRequestType::question;
  TextController title_;
  TextController body_;
  bool diagnostics_ = true;
  bool sending_ = false;
  QString note_;
  bool noteIsError_ = false;
};

}  // namespace

StatePtr HelpSupportSection::createState() { return std::make_unique<HelpSupportSectionState>(); }

}  // namespace tavi
