#pragma once

#include "app/design/theme.h"
#include "ui/core/widget.h"

namespace tavi {

// Whether a link from a reply may be opened: an absolute http or https address.
bool isWebLink(const QString& link);

// A coach reply drawn from its Markdown, in the theme's styles. Markup in the text (HTML) is shown as typed; an image
// is shown as its alt text, a link to its address, and is never fetched. A link does nothing until it is tapped, and
// then only a web link reaches `onOpenLink`.
struct ReplyMarkdown {
  QString text;
  std::function<void(const QString& url)> onOpenLink;

  // A reply that grows as it streams builds again only its last block.
  static StatePtr createState();
};

}  // namespace tavi
