#include "app/store/journal/recall_query.h"

#include <QRegularExpression>
#include <QSet>

#include "base/text.h"

namespace tavi {
namespace {

struct DaySpan {
  Date from;
  Date until;
};

// "Three weeks ago" is never meant to the day.
constexpr int kSlackDaysForDays = 1;
constexpr int kSlackDaysForWeeks = 4;
constexpr int kSlackDaysForMonths = 16;
// Further back than any journal, and well within the calendar.
constexpr int kMaxUnitsAgo = 20'000;

const QStringList& monthWords() {
  static const QStringList words =
      QString("january february march april may june july august september october november december").split(' ');
  return words;
}

QRegularExpression phrasePattern(const QString& pattern) {
  return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

DaySpan monthOf(Date day) { return {day.monthStart(), day.monthStart().plusMonths(1)}; }

DaySpan weekOf(Date day) { return {day.weekStart(), day.weekStart().plusDays(7)}; }

DaySpan around(Date day, int slackDays) { return {day.plusDays(-slackDays), day.plusDays(slackDays)}; }

DaySpan spanOfMonthPhrase(const QRegularExpressionMatch& match, Date today) {
  const int month = int(monthWords().indexOf(match.captured(1).toCaseFolded())) + 1;
  const int latestYear = month > today.month() ? today.year() - 1 : today.year();
  return monthOf({match.hasCaptured(2) ? match.captured(2).toInt() : latestYear, month, 1});
}

DaySpan timeRangeForPhrase(const QRegularExpressionMatch& match, Date today) {
  const QString phrase = match.captured(1).toCaseFolded();
  if (phrase == "today") return {today, today.plusDays(1)};
  if (phrase == "yesterday") return {today.plusDays(-1), today};
  if (phrase == "this week") return weekOf(today);
  if (phrase == "last week") return weekOf(today.plusDays(-7));
  if (phrase == "this month") return monthOf(today);
  if (phrase == "last month") return monthOf(today.monthStart().plusDays(-1));

  const int count = int(std::min<std::int64_t>(parseInt(match.captured(2)).value_or(kMaxUnitsAgo), kMaxUnitsAgo));
  const QString unit = match.captured(3).toCaseFolded();
  if (unit == "month") return around(today.plusMonths(-count), kSlackDaysForMonths);
  if (unit == "week") return around(today.plusDays(-7 * count), kSlackDaysForWeeks);
  return {today.plusDays(-count - kSlackDaysForDays), today.plusDays(-count + 1 + kSlackDaysForDays)};
}

// Takes the phrase that names a time out of the text. A month goes before any other phrase.
std::optional<DaySpan> takeDaySpan(QString& text, Date today) {
  static const auto monthPhrase =
      phrasePattern(fmt(R"(\b(?:back\s+in|in|during|around)\s+({})(?:\s+(\d{4}))?\b)", monthWords().join('|')));
  static const auto timePhrase = phrasePattern(
      R"(\b(last week|this week|last month|this month|yesterday|today|(\d+)\s+(day|week|month)s?\s+ago)\b)");

  const QRegularExpressionMatch month = monthPhrase.match(text);
  const QRegularExpressionMatch match = month.hasMatch() ? month : timePhrase.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const DaySpan span = month.hasMatch() ? spanOfMonthPhrase(match, today) : timeRangeForPhrase(match, today);
  text.replace(match.capturedStart(), match.capturedLength(), ' ');
  return span;
}

// Takes the phrases that ask for the user's own words out of the text.
bool takeRecallPhrases(QString& text) {
  static const auto recallPhrase = phrasePattern(
      R"(\b(did i say|what i said|i said|i wrote|what i wrote|i noted|my notes?|my reflections?|i mentioned|i felt)"
      R"(|was i feeling)\b)");
  if (!text.contains(recallPhrase)) return false;
  text.replace(recallPhrase, " ");
  return true;
}

QStringList searchTerms(const QString& text) {
  static const QRegularExpression separator(R"([^\p{L}\p{N}]+)");
  static const QSet<QString> stopWords = {
      "a",    "about", "am",    "an",    "and",  "any",  "anything", "are",   "back",  "can", "could", "did", "do",
      "does", "for",   "from",  "have",  "how",  "i",    "in",       "is",    "it",    "me",  "my",    "of",  "on",
      "or",   "say",   "said",  "show",  "tell", "that", "the",      "then",  "there", "to",  "was",   "we",  "were",
      "what", "when",  "where", "which", "who",  "why",  "with",     "wrote", "you",   "your"};
  QStringList terms;
  for (const QString& word : text.split(separator)) {
    if (word.size() > 1 && !stopWords.contains(word.toLower())) terms.append(word.toLower());
  }
  return terms;
}

}  // namespace

RecallQuery parseRecallQuery(const QString& question, DateTime now) {
  RecallQuery query;
  QString text = trim(question);
  if (const auto span = takeDaySpan(text, now.localDate())) {
    query.from = span->from.midnight();
    query.until = span->until.midnight();
  }
  if (takeRecallPhrases(text)) {
    query.kinds = {RecallEntryKind::checkinNote, RecallEntryKind::reflection, RecallEntryKind::userTurn};
  }
  query.terms = searchTerms(text);
  return query;
}

}  // namespace tavi
