#include "app/import/readers/vscode_chat_file.h"

#include "app/import/readers/json_scanner.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::string_view kCountedKeys[] = {"sessionId",  "creationDate", "lastMessageDate", "requests", "timestamp",
                                             "response",   "kind",         "toolCallId",      "toolId",   "modelId",
                                             "isCanceled", "result",       "errorDetails"};

// The deepest counted value is requests[i].response[j].kind.
constexpr std::size_t kMaxDepth = 5;

// How many nulls one log may add to reach indexes past the end of a list.
constexpr std::int64_t kMaxPadding = 10'000;

// A JSON value that can be changed in place.
struct Outline {
  using List = std::vector<Outline>;
  using Object = std::map<std::string, Outline, std::less<>>;

  std::variant<Json, List, Object> value;

  Json toJson() const {
    if (const List* list = std::get_if<List>(&value)) return jsonArrayOf(*list, &Outline::toJson);
    const Object* object = std::get_if<Object>(&value);
    if (!object) return std::get<Json>(value);
    JsonObject members;
    for (const auto& [key, member] : *object) members.append(fromUtf8(key), member.toJson());
    return members;
  }
};

Outline outlineOf(JsonView json, std::size_t depth) {
  if (depth > kMaxDepth) return {};
  if (json.isArray()) {
    Outline::List list;
    json.forEachItem([&](JsonView item) { list.push_back(outlineOf(item, depth + 1)); });
    return {std::move(list)};
  }
  if (json.isObject()) {
    Outline::Object object;
    json.forEachMember([&](std::string_view key, JsonView member) {
      if (containsValue(kCountedKeys, key)) object[std::string(key)] = outlineOf(member, depth + 1);
    });
    return {std::move(object)};
  }
  if (const auto text = json.text()) return {Json(fromUtf8(*text))};
  return {json.number() ? Json(json.number()) : Json(json.boolean())};
}

// The same outline, read as the text streams by.
Result<Outline> readOutline(JsonStreamReader& reader, std::size_t depth) {
  using Token = JsonStreamReader::Token;
  if (depth > kMaxDepth) {
    TAVI_TRY(reader.skipValue());
    return Outline();
  }
  const auto token = reader.next();
  TAVI_TRY(token);
  if (*token == Token::arrayStart) {
    Outline::List list;
    for (auto isAtClose = reader.isAtClose(); !isAtClose || !*isAtClose; isAtClose = reader.isAtClose()) {
      TAVI_TRY(isAtClose);
      auto item = readOutline(reader, depth + 1);
      TAVI_TRY(item);
      list.push_back(*std::move(item));
    }
    TAVI_TRY(reader.next());
    return Outline{std::move(list)};
  }
  if (*token == Token::objectStart) {
    Outline::Object object;
    for (auto key = reader.next(); !key || *key != Token::objectEnd; key = reader.next()) {
      TAVI_TRY(key);
      if (!containsValue(kCountedKeys, reader.text())) {
        TAVI_TRY(reader.skipValue());
        continue;
      }
      std::string name(reader.text());
      auto member = readOutline(reader, depth + 1);
      TAVI_TRY(member);
      object[std::move(name)] = *std::move(member);
    }
    return Outline{std::move(object)};
  }
  if (*token == Token::text) return Outline{Json(fromUtf8(reader.text()))};
  if (*token == Token::number) return Outline{Json(reader.number())};
  return Outline{Json(*token == Token::boolean ? std::optional(reader.boolean()) : std::nullopt)};
}

// Each line gives the whole session, sets the value at a path, or adds items to the list at a path.
class SessionLog {
 public:
  void apply(JsonView line) {
    const auto kind = line["kind"].number();
    if (kind == kWhole && !session_ && line["v"].isObject()) session_ = outlineOf(line["v"], 0);
    if (!session_) return;

    std::vector<JsonView> path;
    line["k"].forEachItem([&](JsonView step) { path.push_back(step); });
    if (path.empty() || path.size() > kMaxDepth) return;
    if (kind == kSet) set(path, line["v"]);
    if (kind == kAddItems) addItems(path, line["v"], line["i"].integer());
  }

  Json toJson() const { return session_ ? session_->toJson() : Json(); }

 private:
  static constexpr double kWhole = 0;
  static constexpr double kSet = 1;
  static constexpr double kAddItems = 2;

  // Null where there is nothing.
  Outline* valueAt(std::span<const JsonView> path) {
    Outline* node = &*session_;
    for (const JsonView& step : path) {
      auto* const list = std::get_if<Outline::List>(&node->value);
      auto* const object = std::get_if<Outline::Object>(&node->value);
      if (list && step.integer() >= 0 && step.integer() < std::ssize(*list)) {
        node = &(*list)[*step.integer()];
      } else if (object && step.text() && object->contains(*step.text())) {
        node = &object->find(*step.text())->second;
      } else {
        return nullptr;
      }
    }
    return node;
  }

  void set(std::span<const JsonView> path, JsonView value) {
    Outline* const container = valueAt(path.first(path.size() - 1));
    if (!container) return;
    const auto key = path.back().text();
    const auto index = path.back().integer();
    if (auto* const object = std::get_if<Outline::Object>(&container->value);
        object && containsValue(kCountedKeys, key)) {
      (*object)[std::string(*key)] = outlineOf(value, path.size());
    } else if (auto* const list = std::get_if<Outline::List>(&container->value); list && index >= 0) {
      const std::int64_t padding = std::max<std::int64_t>(*index - std::ssize(*list), 0);
      if (padding > paddingLeft_) return;
      paddingLeft_ -= padding;
      list->resize(std::max(list->size(), std::size_t(*index) + 1));
      (*list)[*index] = outlineOf(value, path.size());
    }
  }

  void addItems(std::span<const JsonView> path, JsonView items, std::optional<std::int64_t> index) {
    Outline* const target = valueAt(path);
    auto* const list = target ? std::get_if<Outline::List>(&target->value) : nullptr;
    if (!list || !items.isArray()) return;
    auto added = std::get<Outline::List>(outlineOf(items, path.size()).value);
    const auto place = index >= 0 && index <= std::ssize(*list) ? list->begin() + *index : list->end();
    list->insert(place, std::move_iterator(added.begin()), std::move_iterator(added.end()));
  }

  std::optional<Outline> session_;
  std::int64_t paddingLeft_ = kMaxPadding;
};

}  // namespace

Json readChatSessionOutline(const QString& path, JsonScanner& scanner) {
  if (path.endsWith(u".jsonl")) {
    SessionLog log;
    const ScanOutcome outcome = scanner.forEachLine({path}, [&](ScannedLine& line) { log.apply(line.whole()); });
    return outcome == ScanOutcome::whole ? log.toJson() : Json();
  }
  Json session;
  scanner.readWhole(path, [&](JsonStreamReader& reader) -> Result<void> {
    const auto outline = readOutline(reader, 0);
    TAVI_TRY(outline);
    TAVI_TRY(reader.next());
    session = outline->toJson();
    return {};
  });
  return session;
}

}  // namespace tavi
