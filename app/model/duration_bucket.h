#pragma once

#include <QStringView>

namespace tavi {

// The minutes that stand for an imported duration or gap bucket such as "10-30m"; 30 for an unknown label.
int bucketLabelMinutes(QStringView label);

}  // namespace tavi
