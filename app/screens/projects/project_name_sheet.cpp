#include "app/screens/projects/project_name_sheet.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr int kDigestShown = 8;
constexpr Color kBarrier = Color::rgb(0x020210).withAlpha(0.62);

struct ProjectNameSheet {
  UnnamedProject project;
  std::function<void(QString)> onSave;

  static StatePtr createState();
};

class ProjectNameSheetState final : public State<ProjectNameSheet> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const UnnamedProject& project = widget().project;
    context.watch(name_);
    return Dialog{
        .width = 460,
        .padding = {28, 26, 28, 20},
        .child = Column{.cross = Cross::stretch}({
            Text{"This one has no name on this Mac.",
                 theme.display(theme.type.sheetLead).with({.weight = 500, .height = 1.3})},
            Gap{14},
            Text{fmt("{} · {} sessions · {}", cutTo(project.label, kDigestShown), groupThousands(project.sessions),
                     formatDayRange(project.firstDay, project.lastDay, {.eachMonth = true})),
                 theme.mono().with({.height = 1.6})},
            Gap{18},
            TextField{.controller = &name_,
                      .hint = "Give it a name",
                      .autofocus = true,
                      .look = FieldLook::underlined,
                      .style = theme.text.bodyLarge,
                      .onSubmitted = [this] { save(); }},
            Gap{12},
            Text{"Saved to your dictionary on this Mac. The wire has only the digest, and always did.",
                 theme.mono({.size = theme.type.monoDetail}).with({.height = 1.6})},
        }),
        .actions = {
            TextButton{.label = "Leave it unnamed",
                       .onPressed = [&context] { closeDialog(context); },
                       .color = theme.inkSecondary},
            FilledButton{.label = "Save the name", .onPressed = [this] { save(); }, .enabled = !isBlank(name_.text())},
        }};
  }

  void save() {
    if (const std::optional<QString> name = nonBlank(name_.text())) widget().onSave(*name);
  }

  TextController name_;
};

StatePtr ProjectNameSheet::createState() { return std::make_unique<ProjectNameSheetState>(); }

}  // namespace

Future<std::optional<QString>> showProjectNameSheet(Context& context, const UnnamedProject& project,
                                                    std::optional<Brightness> brightness) {
  return showDialog<QString>(context,
                             [&](auto close) -> Widget {
                               Widget sheet = ProjectNameSheet{project, close};
                               return brightness ? Themed{buildAppTheme(*brightness), std::move(sheet)}
                                                 : std::move(sheet);
                             },
                             {.barrier = kBarrier, .label = "Name this project"});
}

}  // namespace tavi
