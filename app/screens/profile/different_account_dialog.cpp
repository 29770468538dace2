#include "app/screens/profile/different_account_dialog.h"

#include "app/design/design.h"

namespace tavi {

Task<bool> showDifferentAccountDialog(Context& context, PendingAccountLink link) {
  const TextStyle mono = Theme::of(context).mono({.color = Theme::of(context).ink});
  const Widget body = Column{.gap = 12}({
      Text{"You signed in as an account this Mac has not been using."},
      Column{.gap = 4}({
          Text{"This Mac has been: " + link.previousUserId, mono},
          Text{"You just signed in as: " + link.identity.userId, mono},
      }),
      Text{"Your journal, check-ins and paired tools belong to the first account and stay there. The second one "
           "starts "
           "empty. Switching does not move anything across."},
      Text{"Either way you are signed out right now. Switching reopens the browser so you can sign in again."},
  });
  const std::optional<bool> switches = co_await showDialog<bool>(context, [body](auto close) {
    return Dialog{.title = "That is a different account",
                  .width = 500,
                  .child = body,
                  .actions = {
                      TextButton{.label = "Don't switch", .onPressed = [=] { close(false); }, .autofocus = true},
                      FilledButton{.label = "Switch account", .onPressed = [=] { close(true); }},
                  }};
  });
  co_return switches.value_or(false);
}

}  // namespace tavi
