#include "app/studies/organisation_text.h"

#include <QLocale>

#include <cmath>

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

// Ends with "Z", or with an offset of "+hh:mm", "+hhmm" or their "-" forms.
bool hasZoneDesignator(QStringView text) {
  if (text.endsWith(u'Z')) return true;
  const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  const auto isOffset = [&](QStringView tail) {
    if (tail.size() == 6 && tail[3] != u':') return false;
    const QStringView hours = tail.mid(1, 2);
    const QStringView minutes = tail.last(2);
    return (tail[0] == u'+' || tail[0] == u'-') && isDigit(hours[0]) && isDigit(hours[1]) && isDigit(minutes[0]) &&
           isDigit(minutes[1]);
  };
  return (text.size() >= 6 && isOffset(text.last(6))) || (text.size() >= 5 && isOffset(text.last(5)));
}

}  // namespace

std::optional<DateTime> readUtcInstant(const Json& value) {
  const auto text = value.as<QString>();
  if (!text) return std::nullopt;
  const QStringView trimmed = QStringView(*text).trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QByteArray written = trimmed.toLatin1();
  if (!hasZoneDesignator(trimmed)) {
    if (!trimmed.contains(u'T') && !trimmed.contains(u' ')) written += "T00:00:00";
    written += 'Z';
  }
  const auto parsed = DateTime::parse(bytesOf(written));
  if (!parsed) return std::nullopt;
  return parsed->toUtc();
}

QString joinOwnerNames(const QStringList& names) {
  QStringList kept;
  for (const QString& name : names) {
    if (const QString trimmed = trim(name); !trimmed.isEmpty()) kept.append(trimmed);
  }
  if (kept.size() <= 1) return kept.value(0);
  const QString last = kept.takeLast();
  return kept.join(", ") + " and " + last;
}

QString teamShareDisclosure(const QStringList& ownerNames) {
  return "Your result will be visible to " + joinOwnerNames(ownerNames) + ". You can take it back.";
}

double roundToHundredths(double x) { return std::round(x * 100) / 100; }

QString shortestNumber(double x) {
  if (std::isfinite(x) && x == std::trunc(x) && std::abs(x) < 1e15) return QString::number(std::int64_t(x));
  return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

QString formatRounded(double x) { return shortestNumber(roundToHundredths(x)); }

QString organisationLongDate(DateTime at) { return formatShortDate(at.localDate()); }

QString organisationShortDate(DateTime at) { return formatDayMonth(at.localDate()); }

QString organisationMeasureLabel(const QString& measureKey) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"weekend_share", "Weekend share of active time"},
      {"late_day_share", "Late-day share of active time"},
      {"focus_hours_per_engineer_week", "Hours in focus blocks per engineer-week"},
      {"focus_share_of_active", "Focus-block share of active time"},
      {"decision_questions_per_engineer_day", "Decision questions per engineer-day"},
      {"permission_prompts_per_engineer_day", "Permission prompts per engineer-day"},
      {"idle_prompts_per_engineer_day", "Idle prompts per engineer-day"},
      {"project_switches_per_engineer_day", "Project switches per engineer-day"},
      {"correction_density_after_switch", "Corrections after a project switch"},
  };
  for (const auto& [key, label] : kLabels) {
    if (measureKey == QLatin1StringView(key)) return label;
  }
  return "A measure this version of the app does not name";
}

}  // namespace tavi
