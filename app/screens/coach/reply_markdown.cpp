#include "app/screens/coach/reply_markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QUrl>

#include <memory>

#include "app/design/design.h"
#include "base/lazy_library.h"

namespace tavi {
namespace {

// The Markdown library is opened at the first reply shown rather than with the program; its extensions bring it.
LazyLibrary cmarkLibrary("libcmark-gfm-extensions.so.0.29.0.gfm.6");

struct Cmark {
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, find_syntax_extension);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, gfm_core_extensions_ensure_registered);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_first_child);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_free);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_end_line);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_heading_level);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_list_start);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_list_type);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_literal);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_start_line);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_type);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_type_string);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_get_url);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, node_next);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, parser_attach_syntax_extension);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, parser_feed);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, parser_finish);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, parser_free);
  TAVI_LAZY_MEMBER(cmarkLibrary, cmark_, parser_new);
};

const Cmark& cmark() { return lazyTable<Cmark>(); }

constexpr double kBlockGap = 8;
constexpr double kItemGap = 4;

QString literalOf(cmark_node* node) {
  const char* literal = cmark().node_get_literal(node);
  return literal ? QString::fromUtf8(literal) : QString();
}

QString chopNewline(QString text) {
  while (text.endsWith(u'\n')) text.chop(1);
  return text;
}

bool isType(cmark_node* node, const char* extension) {
  const char* name = cmark().node_get_type_string(node);
  return name && qstrcmp(name, extension) == 0;
}

struct Document {
  std::unique_ptr<cmark_node, decltype(&cmark_node_free)> root{nullptr, cmark().node_free};

  explicit Document(const QString& text) {
    cmark().gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark().parser_new(CMARK_OPT_DEFAULT),
                                                                       cmark().parser_free);
    for (const char* name : {"table", "strikethrough", "autolink"}) {
      if (cmark_syntax_extension* extension = cmark().find_syntax_extension(name))
        cmark().parser_attach_syntax_extension(parser.get(), extension);
    }
    const QByteArray bytes = text.toUtf8();
    cmark().parser_feed(parser.get(), bytes.constData(), bytes.size());
    root.reset(cmark().parser_finish(parser.get()));
  }
};

class Renderer {
 public:
  Renderer(const Theme& theme, std::function<void(const QString&)> onOpenLink)
      : theme_(theme), onOpenLink_(std::move(onOpenLink)) {}

  Widgets blocks(cmark_node* parent) {
    Widgets children;
    for (cmark_node* node = cmark().node_first_child(parent); node; node = cmark().node_next(node))
      children.push_back(block(node));
    return children;
  }

  Widget block(cmark_node* node) {
    switch (cmark().node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH: return paragraph(node, {});
      case CMARK_NODE_HEADING: {
        const int level = cmark().node_get_heading_level(node);
        const TextStyle style = level <= 2 ? theme_.text.titleMedium : theme_.text.titleSmall.withWeight(600);
        return paragraph(node, style);
      }
      case CMARK_NODE_LIST: return list(node);
      case CMARK_NODE_BLOCK_QUOTE:
        return Column{.gap = kBlockGap}(blocks(node)) | padding({.left = 12}) |
               Box{.border = Border{.color = theme_.line, .only = Insets(3, 0, 0, 0)}};
      case CMARK_NODE_CODE_BLOCK: return codeBlock(chopNewline(literalOf(node)));
      case CMARK_NODE_HTML_BLOCK: return Text{chopNewline(literalOf(node))};
      case CMARK_NODE_THEMATIC_BREAK: return Divider{};
      default: break;
    }
    if (isType(node, "table")) return table(node);
    return Column{.gap = kBlockGap}(blocks(node));
  }

 private:
  Widget codeBlock(const QString& code) {
    return Text{code, theme_.mono({.size = theme_.type.compactBody})} | padding(10, 8) |
           Box{.color = theme_.surfaceRaised, .radius = theme_.radius.control};
  }

  Widget list(cmark_node* node) {
    const bool ordered = cmark().node_get_list_type(node) == CMARK_ORDERED_LIST;
    int number = cmark().node_get_list_start(node);
    Widgets items;
    for (cmark_node* item = cmark().node_first_child(node); item; item = cmark().node_next(item)) {
      const QString marker = ordered ? fmt("{}.", number++) : QString(u'\u2022');
      items.push_back(Row{.gap = 8, .cross = Cross::start}({
          Text{marker, {.color = theme_.inkSecondary}} | tavi::width(ordered ? 22 : 10),
          Column{.gap = kItemGap}(blocks(item)) | expanded(),
      }));
    }
    return Column{.gap = kItemGap}(std::move(items));
  }

  Widget table(cmark_node* node) {
    Widgets rows;
    bool header = true;
    for (cmark_node* row = cmark().node_first_child(node); row; row = cmark().node_next(row)) {
      Widgets cells;
      for (cmark_node* cell = cmark().node_first_child(row); cell; cell = cmark().node_next(cell))
        cells.push_back(paragraph(cell, header ? TextStyle{.weight = 600} : TextStyle{}) | expanded());
      rows.push_back(Row{.gap = 12, .cross = Cross::start}(std::move(cells)));
      header = false;
    }
    return Column{.gap = kItemGap, .cross = Cross::stretch}(std::move(rows));
  }

  Widget paragraph(cmark_node* node, const TextStyle& style) {
    std::vector<Span> spans;
    inlines(node, style, {}, spans);
    return RichText{.spans = std::move(spans), .style = style};
  }

  Callback linkTap(const QString& url) {
    if (!isWebLink(url) || !onOpenLink_) return [] {};
    return [open = onOpenLink_, url] { open(url); };
  }

  TextStyle linkStyle(TextStyle style) const { return style.with({.color = theme_.accent, .underline = true}); }

  void inlines(cmark_node* parent, const TextStyle& style, const Callback& onTap, std::vector<Span>& spans) {
    for (cmark_node* node = cmark().node_first_child(parent); node; node = cmark().node_next(node)) {
      switch (cmark().node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE: spans.push_back({literalOf(node), style, onTap}); break;
        case CMARK_NODE_SOFTBREAK: spans.push_back({" ", style, onTap}); break;
        case CMARK_NODE_LINEBREAK: spans.push_back({"\n", style, onTap}); break;
        case CMARK_NODE_CODE:
          spans.push_back(
              {literalOf(node),
               style.with(theme_.mono({.size = theme_.type.compactBody})).with({.background = theme_.surfaceRaised}),
               onTap});
          break;
        case CMARK_NODE_EMPH: inlines(node, style.with({.italic = true}), onTap, spans); break;
        case CMARK_NODE_STRONG: inlines(node, style.with({.weight = 600}), onTap, spans); break;
        case CMARK_NODE_LINK: {
          const QString url = QString::fromUtf8(cmark().node_get_url(node));
          inlines(node, linkStyle(style), linkTap(url), spans);
          break;
        }
        case CMARK_NODE_IMAGE: {
          // Its alt text, which links to the picture's address; the picture itself is never loaded.
          const QString url = QString::fromUtf8(cmark().node_get_url(node));
          const std::size_t before = spans.size();
          inlines(node, linkStyle(style), linkTap(url), spans);
          if (spans.size() == before) spans.push_back({url, linkStyle(style), linkTap(url)});
          break;
        }
        default:
          if (isType(node, "strikethrough")) {
            inlines(node, style.with({.strikeThrough = true}), onTap, spans);
          } else {
            inlines(node, style, onTap, spans);
          }
      }
    }
  }

  const Theme& theme_;
  std::function<void(const QString&)> onOpenLink_;
};

}  // namespace

bool isWebLink(const QString& link) {
  const QUrl url(trim(link), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

namespace {

class ReplyMarkdownState final : public State<ReplyMarkdown> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    if (&theme != theme_) blocks_.clear();
    theme_ = &theme;
    const QString& text = widget().text;
    const Document document(text);
    const QStringList lines = text.split(u'\n');
    Renderer renderer(theme, widget().onOpenLink);
    std::map<QString, Widget> kept;
    Widgets children;
    for (cmark_node* node = cmark().node_first_child(document.root.get()); node; node = cmark().node_next(node)) {
      const int first = cmark().node_get_start_line(node) - 1;
      const int last = cmark().node_get_end_line(node) - 1;
      const QString source =
          QString::number(cmark().node_get_type(node)) + u'\n' + lines.mid(first, last - first + 1).join(u'\n');
      const auto found = blocks_.find(source);
      const Widget block = found != blocks_.end() ? found->second : renderer.block(node);
      kept.emplace(source, block);
      children.push_back(block);
    }
    blocks_ = std::move(kept);
    return Column{.gap = kBlockGap, .cross = Cross::stretch}(std::move(children));
  }

  const Theme* theme_ = nullptr;
  // Each block as drawn, by its type and its lines of Markdown.
  std::map<QString, Widget> blocks_;
};

}  // namespace

StatePtr ReplyMarkdown::createState() { return std::make_unique<ReplyMarkdownState>(); }

}  // namespace tavi
