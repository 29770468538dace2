#include "app/account/updates/app_updater.h"

#include <QUrl>
#include <QXmlStreamReader>

#include "base/log.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr Duration kFirstCheckDelay = 2s;
constexpr char kSparkleNamespace[] = "http://www.andymatuschak.org/xml-namespaces/sparkle";

struct AppcastItem {
  QString version;
  QString shortVersion;
  QString link;

  QString displayVersion() const { return shortVersion.isEmpty() ? version : shortVersion; }
};

// Outside text: only an https address is ever offered to open.
QString safeLink(const QString& text) {
  const QUrl url(trim(text), QUrl::StrictMode);
  return url.isValid() && url.scheme() == "https" && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : "";
}

std::vector<int> versionParts(const QString& version) {
  std::vector<int> parts;
  for (const QString& part : trim(version).split('.')) {
    bool ok = false;
    const int number = part.toInt(&ok);
    if (!ok || number < 0) return {};
    parts.push_back(number);
  }
  return parts;
}

std::vector<AppcastItem> readItems(const QByteArray& xml) {
  std::vector<AppcastItem> items;
  QXmlStreamReader reader(xml);
  std::optional<AppcastItem> item;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      const auto name = reader.name();
      const bool sparkle = reader.namespaceUri() == QLatin1String(kSparkleNamespace);
      if (name == u"item") {
        item.emplace();
      } else if (item && name == u"enclosure") {
        const auto attributes = reader.attributes();
        if (item->version.isEmpty()) item->version = attributes.value(kSparkleNamespace, "version").toString();
        if (item->shortVersion.isEmpty())
          item->shortVersion = attributes.value(kSparkleNamespace, "shortVersionString").toString();
      } else if (item && sparkle && name == u"version") {
        item->version = reader.readElementText();
      } else if (item && sparkle && name == u"shortVersionString") {
        item->shortVersion = reader.readElementText();
      } else if (item && !sparkle && name == u"link") {
        item->link = safeLink(reader.readElementText());
      }
    } else if (reader.isEndElement() && reader.name() == u"item" && item) {
      items.push_back(*std::exchange(item, std::nullopt));
    }
  }
  if (reader.hasError()) logLine("[updates] the appcast does not parse: {}", reader.errorString());
  return items;
}

}  // namespace

bool versionIsOlder(const QString& a, const QString& b) {
  const auto left = versionParts(a);
  const auto right = versionParts(b);
  if (left.empty() || right.empty()) return false;
  return std::ranges::lexicographical_compare(left, right);
}

std::optional<AvailableUpdate> newestInAppcast(const QByteArray& xml) {
  std::optional<AvailableUpdate> newest;
  for (const AppcastItem& item : readItems(xml)) {
    const QString version = trim(item.displayVersion());
    if (versionParts(version).empty()) continue;
    if (!newest || versionIsOlder(newest->version, version)) newest = AvailableUpdate{version, item.link};
  }
  return newest;
}

AppUpdater::AppUpdater(const AccountConfig& config, Clock& clock, QString runningVersion)
    : updateUrl_(config.updateUrl), runningVersion_(std::move(runningVersion)), clock_(clock) {}

void AppUpdater::configureFeed(bool useBeta) {
  useBeta_ = useBeta;
  if (updateUrl_.isEmpty()) return;
  checkTimer_.once(kFirstCheckDelay, [this] { tasks_.start([this]() -> Task<> { co_await checkForUpdates(); }); });
}

Task<bool> AppUpdater::checkForUpdates() {
  if (checking_ || updateUrl_.isEmpty()) co_return false;
  checking_ = true;
  notifyListeners();
  const auto answer = co_await http_.send({.url = feedUrl(), .timeout = 30s});
  if (!answer || !answer->isSuccess()) {
    logLine("[updates] Error checking for updates: {}",
            answer ? fmt("HTTP {}", answer->status) : answer.error().message);
  } else {
    const auto newest = newestInAppcast(answer->body);
    available_ = newest && versionIsOlder(runningVersion_, newest->version) ? newest : std::nullopt;
  }
  checking_ = false;
  notifyListeners();
  co_return available_.has_value();
}

std::optional<QString> AppUpdater::betaLabel() const {
  return useBeta_ ? std::optional<QString>("BETA") : std::nullopt;
}

QString AppUpdater::feedUrl() const {
  return updateUrl_ + (useBeta_ ? "/releases/appcast-beta.xml" : "/releases/appcast.xml");
}

}  // namespace tavi
