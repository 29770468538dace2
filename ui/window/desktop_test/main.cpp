// The window that drive.py works with, as a screen reader and as a keyboard.

#include <QApplication>

#include "base/text.h"
#include "ui/ui.h"
#include "ui/window/window.h"

int main(int argc, char** argv) {
  using namespace tavi;
  QApplication application(argc, argv);
  ValueNotifier presses(0);
  TextController name;
  const Widget page = Column{.gap = 12}({
      Text{"Plain <b>text</b> & more"},
      Watch{presses, [&] { return Text{fmt("Pressed {} times", presses.value())}; }},
      FilledButton{.label = "Count", .onPressed = [&] { presses.set(presses.value() + 1); }},
      TextField{.controller = &name, .label = "Name"},
      IconButton{Icon::power, "Quit", [] { QApplication::exit(); }},
  });
  Window window(systemClock());
  window.setRoot(page | Box{.color = Color::white, .padding = 20} | ControlTheme{});
  window.resize(400, 300);
  window.show();
  return QApplication::exec();
}
