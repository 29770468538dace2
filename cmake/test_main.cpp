#include <gmock/gmock.h>

#include <QApplication>

#include "base/testing/scratch.h"

int main(int argc, char** argv) {
  tavi::requireSandbox();
  testing::InitGoogleMock(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
