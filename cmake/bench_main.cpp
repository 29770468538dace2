#include <benchmark/benchmark.h>

#include <QApplication>

#include "base/testing/scratch.h"

int main(int argc, char** argv) {
  const tavi::ScratchHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
}
