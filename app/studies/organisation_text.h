#pragma once

#include <QStringList>

#include <optional>

#include "base/date_time.h"
#include "base/json.h"

// What the organisation's team experiments and initiatives have in common: their times, their names and their figures.
namespace tavi {

// An instant as the backend writes it. Text without a zone designator is taken as UTC, as every "…Utc" field is;
// anything but a text that parses is nothing.
std::optional<DateTime> readUtcInstant(const Json& value);

// "A", "A and B", "A, B and C"; names are trimmed and empty ones dropped.
QString joinOwnerNames(const QStringList& names);
// "Your result will be visible to A and B. You can take it back."
QString teamShareDisclosure(const QStringList& ownerNames);

// Rounded to hundredths, halves away from zero, as the product in doubles gives it.
double roundToHundredths(double x);
// A whole number without a point, else the shortest decimal that reads back as the same number.
QString shortestNumber(double x);
// `shortestNumber` of `roundToHundredths`.
QString formatRounded(double x);

// "12 Dec 2026" and "12 Dec", by the local calendar.
QString organisationLongDate(DateTime at);
QString organisationShortDate(DateTime at);

// The label of a measure the organisation's changes are judged by, or the words for one this version does not name.
QString organisationMeasureLabel(const QString& measureKey);

}  // namespace tavi
