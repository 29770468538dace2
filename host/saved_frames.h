#pragma once

#include <QRect>
#include <QString>

#include <optional>

// Where windows were, by name, in a file of the app's home. A frame that cannot be read or written is only forgotten.
namespace tavi::host {

// Moved and shrunk to lie on a screen that exists now.
std::optional<QRect> restoreFrame(const QString& name);
void saveFrame(const QString& name, const QRect& frame);

// `frame` moved, and shrunk if it must be, to lie within `area`.
QRect fittedInto(QRect frame, const QRect& area);

}  // namespace tavi::host
