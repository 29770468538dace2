#include "platform/window_system.h"

#include <dlfcn.h>
#include <unistd.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "base/first_frame.h"
#include "base/lists.h"
#include "platform/linux/known_apps.h"

namespace tavi::platform {
namespace {

template <class T>
auto owned(T* reply) {
  return std::unique_ptr<T, decltype([](T* pointer) { std::free(pointer); })>(reply);
}

struct NoWindowSystem final : WindowSystem {
  std::optional<Duration> idleTime() override { return std::nullopt; }
  std::optional<FrontApp> frontApp() override { return std::nullopt; }
  std::vector<ForeignWindow> otherWindows() override { return {}; }
  bool hasCompositor() override { return qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }
};

// On a connection of its own, so that Qt's is left alone.
class X11 final : public WindowSystem {
 public:
  X11(xcb_connection_t* connection, int screen) : connection_(connection), screen_(screen) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(x()));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x(), root_, XCB_CW_EVENT_MASK, &mask);
    front_ = readFrontApp();
    QObject::connect(&readable_, &QSocketNotifier::activated, [this] { readEvents(); });
  }

  std::optional<Duration> idleTime() override {
    const auto* const extension = xcb_get_extension_data(x(), &xcb_screensaver_id);
    if (!extension || !extension->present) return std::nullopt;
    const auto info = owned(xcb_screensaver_query_info_reply(x(), xcb_screensaver_query_info(x(), root_), nullptr));
    readEvents();
    return info ? std::optional(milliseconds(info->ms_since_user_input)) : std::nullopt;
  }

  std::optional<FrontApp> frontApp() override {
    auto app = readFrontApp();
    readEvents();
    return app;
  }

  std::vector<ForeignWindow> otherWindows() override {
    std::vector<ForeignWindow> windows;
    const auto backToFront = numbers(root_, "_NET_CLIENT_LIST_STACKING");
    for (auto window = backToFront.rbegin(); window != backToFront.rend(); ++window) {
      if (!isOrdinary(*window) || containsValue(numbers(*window, "_NET_WM_PID"), std::uint32_t(::getpid()))) continue;
      const auto opacity = numbers(*window, "_NET_WM_WINDOW_OPACITY");
      if (const auto frame = visibleFrame(*window)) {
        windows.push_back({*frame, opacity.empty() ? 1 : opacity.front() / double(UINT32_MAX)});
      }
    }
    readEvents();
    return windows;
  }

  bool hasCompositor() override {
    const auto request = xcb_get_selection_owner(x(), atom("_NET_WM_CM_S" + std::to_string(screen_)));
    const auto selection = owned(xcb_get_selection_owner_reply(x(), request, nullptr));
    readEvents();
    return selection && selection->owner != XCB_NONE;
  }

 private:
  xcb_connection_t* x() const { return connection_.get(); }

  // Also after every query, since waiting for a reply takes events off the socket without the notifier firing.
  void readEvents() {
    while (const auto event = owned(xcb_poll_for_event(x()))) {
      const auto* const change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY || change->atom != atom("_NET_ACTIVE_WINDOW")) continue;
      const auto app = readFrontApp();
      if (app && std::exchange(front_, app) != app) activations.emit(*app);
    }
    if (xcb_connection_has_error(x())) readable_.setEnabled(false);
  }

  std::optional<FrontApp> readFrontApp() {
    const auto active = numbers(root_, "_NET_ACTIVE_WINDOW");
    if (active.empty() || active.front() == XCB_NONE) return std::nullopt;
    // The instance's name, then the class's, each ending in a zero.
    const QString windowClass = QString::fromLatin1(property(active.front(), "WM_CLASS").split('\0').value(1));
    return FrontApp{appIdForWindowClass(windowClass), windowClass};
  }

  bool isOrdinary(xcb_window_t window) {
    const auto types = numbers(window, "_NET_WM_WINDOW_TYPE");
    return types.empty() || containsValue(types, atom("_NET_WM_WINDOW_TYPE_NORMAL")) ||
           containsValue(types, atom("_NET_WM_WINDOW_TYPE_DIALOG"));
  }

  std::optional<QRect> visibleFrame(xcb_window_t window) {
    const auto state = owned(xcb_get_window_attributes_reply(x(), xcb_get_window_attributes(x(), window), nullptr));
    const auto size = owned(xcb_get_geometry_reply(x(), xcb_get_geometry(x(), window), nullptr));
    const auto origin =
        owned(xcb_translate_coordinates_reply(x(), xcb_translate_coordinates(x(), window, root_, 0, 0), nullptr));
    if (!state || !size || !origin || state->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
  }

  xcb_atom_t atom(const std::string& name) {
    xcb_atom_t& known = atoms_[name];
    if (known == XCB_NONE) {
      const auto reply = owned(xcb_intern_atom_reply(x(), xcb_intern_atom(x(), 0, name.size(), name.data()), nullptr));
      if (reply) known = reply->atom;
    }
    return known;
  }

  QByteArray property(xcb_window_t window, const char* name) {
    constexpr std::uint32_t kMaxWords = 4096;
    const auto request = xcb_get_property(x(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxWords);
    const auto reply = owned(xcb_get_property_reply(x(), request, nullptr));
    if (!reply) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get())};
  }

  std::vector<std::uint32_t> numbers(xcb_window_t window, const char* name) {
    const QByteArray bytes = property(window, name);
    std::vector<std::uint32_t> values(bytes.size() / sizeof(std::uint32_t));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(std::uint32_t));
    return values;
  }

  std::unique_ptr<xcb_connection_t, decltype([](xcb_connection_t* open) { xcb_disconnect(open); })> connection_;
  int screen_;
  xcb_window_t root_ = XCB_NONE;
  QSocketNotifier readable_{xcb_get_file_descriptor(x()), QSocketNotifier::Read};
  std::map<std::string, xcb_atom_t> atoms_;
  std::optional<FrontApp> front_;
};

std::unique_ptr<X11> connectToX11() {
  int screen = 0;
  xcb_connection_t* const connection = xcb_connect(nullptr, &screen);
  if (!xcb_connection_has_error(connection)) return std::make_unique<X11>(connection, screen);
  xcb_disconnect(connection);
  return nullptr;
}

// Asks Qt's own connection to the display whether the screen's compositing manager holds its selection.
class QtsConnection {
 public:
  std::optional<bool> hasCompositor() {
    const auto* const native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* const connection = native ? native->connection() : nullptr;
    if (!connection || !selection(connection)) return std::nullopt;
    if (*selection_ == XCB_NONE) {
      selection_.reset();  // No compositing manager has held it yet; one may still start.
      return false;
    }
    const auto owner =
        owned(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, *selection_), nullptr));
    if (!owner) return std::nullopt;
    return owner->owner != XCB_NONE;
  }

 private:
  const std::optional<xcb_atom_t>& selection(xcb_connection_t* connection) {
    if (selection_) return selection_;
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) return selection_;
    std::free(host);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const auto atom =
        owned(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.data()), nullptr));
    if (atom) selection_ = atom->atom;
    return selection_;
  }

  std::optional<xcb_atom_t> selection_;
};

// Opens a connection of its own on its first use, or on the turn after the first frame: the display's set-up and the
// first reads are round trips that the main thread waits for, and nothing of them is drawn in that frame. Until then a
// window that asks for the compositor is answered on Qt's connection.
class LaterX11 final : public WindowSystem {
 public:
  LaterX11() : opening_(afterFirstFrame([this] { open(); })) {}

  std::optional<Duration> idleTime() override { return open() ? open()->idleTime() : std::nullopt; }
  std::optional<FrontApp> frontApp() override { return open() ? open()->frontApp() : std::nullopt; }
  std::vector<ForeignWindow> otherWindows() override {
    return open() ? open()->otherWindows() : std::vector<ForeignWindow>();
  }

  bool hasCompositor() override {
    if (!isOpen_) {
      if (const std::optional<bool> composited = qt_.hasCompositor()) return *composited;
    }
    return open() && open()->hasCompositor();
  }

 private:
  X11* open() {
    if (!std::exchange(isOpen_, true) && (x11_ = connectToX11())) {
      forwarding_ = x11_->activations.listen([this](const FrontApp& app) { activations.emit(app); });
    }
    return x11_.get();
  }

  QtsConnection qt_;
  bool isOpen_ = false;
  std::unique_ptr<X11> x11_;
  Subscription forwarding_;
  Subscription opening_;
};

}  // namespace

std::unique_ptr<WindowSystem> systemWindowSystem() {
  // Under Wayland an X server sees only its own clients, so its idle time and front window would be wrong.
  if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || !qEnvironmentVariableIsSet("DISPLAY")) {
    return std::make_unique<NoWindowSystem>();
  }
  return std::make_unique<LaterX11>();
}

std::vector<QString> displayLibraries(const QString& pluginFolder) {
  // Qt tries the platforms named in turn, and X11's first where the program prefers it.
  const bool triesX11First = qgetenv("QT_QPA_PLATFORM").split(';').front() == "xcb";
  if (!triesX11First || qEnvironmentVariableIsEmpty("DISPLAY") || pluginFolder.isEmpty() ||
      qEnvironmentVariableIsSet("QT_PLUGIN_PATH") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    return {};
  }
  std::vector<QString> libraries{pluginFolder + "/platforms/libqxcb.so"};
  const QByteArray inputMethod = qgetenv("QT_IM_MODULE");
  if (inputMethod.isEmpty() || inputMethod == "compose")
    libraries.push_back(pluginFolder + "/platforminputcontexts/libcomposeplatforminputcontextplugin.so");
  libraries.emplace_back("libXcursor.so.1");
  return libraries;
}

void loadDisplayLibrariesAhead() {
  // Qt asks first for a plugin's build for processors of AVX2's generation, where there is one.
  const bool takesAvx2 = __builtin_cpu_supports("avx2");
  for (const QString& library : displayLibraries(QLibraryInfo::path(QLibraryInfo::PluginsPath))) {
    const QByteArray file = library.toLocal8Bit();
    // Loaded as Qt loads them, and kept, as Qt keeps them.
    if (!(library.startsWith('/') && takesAvx2 && dlopen(file + ".avx2", RTLD_LAZY))) dlopen(file, RTLD_LAZY);
  }
}

StartedThread prepareWindowText() {
  if (!qEnvironmentVariableIsSet("DISPLAY")) return {};
  // Xlib comes with the display's platform, and its locks are made before a second thread calls it.
  const auto initThreads = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "XInitThreads"));
  const auto supportsLocale = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "XSupportsLocale"));
  if (!initThreads || !supportsLocale || !initThreads()) return {};
  return StartedThread(supportsLocale);
}

namespace {

struct CursorPreparation {
  std::mutex mutex;
  bool ended = false;
};

CursorPreparation& cursorPreparation() {
  static CursorPreparation preparation;
  return preparation;
}

}  // namespace

StartedThread prepareCursors() {
  auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Qt's connection to the display opens the library and keeps it, and the library its own for cursors' names.
  void* const library = dlopen("libXcursor.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return {};
  void* const names = dlopen("libXfixes.so.3", RTLD_LAZY | RTLD_NOLOAD);
  const auto defaultSize = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XcursorGetDefaultSize"));
  // Naming the first cursor asks the display about the extension first, twice over.
  const auto namesExtension =
      names ? reinterpret_cast<int (*)(Display*, int*, int*)>(dlsym(names, "XFixesQueryExtension")) : nullptr;
  // And the window's arrow, which the window system has Qt set as it shows the window: read once here, it has the
  // library bind the functions that it calls on its way, which it would otherwise do on the main thread.
  const auto loadCursor =
      reinterpret_cast<unsigned long (*)(Display*, const char*)>(dlsym(library, "XcursorLibraryLoadCursor"));
  const auto freeCursor = reinterpret_cast<int (*)(Display*, unsigned long)>(dlsym(RTLD_DEFAULT, "XFreeCursor"));
  if (!x11 || !x11->display() || !defaultSize) {
    if (names) dlclose(names);
    dlclose(library);
    return {};
  }
  return StartedThread([library, names, defaultSize, namesExtension, loadCursor, freeCursor, display = x11->display()] {
    {
      CursorPreparation& preparation = cursorPreparation();
      const std::scoped_lock lock(preparation.mutex);
      if (!preparation.ended) {
        defaultSize(display);
        int event = 0;
        int error = 0;
        if (namesExtension) namesExtension(display, &event, &error);
        if (loadCursor && freeCursor) {
          if (const unsigned long arrow = loadCursor(display, "left_ptr")) freeCursor(display, arrow);
        }
      }
    }
    if (names) dlclose(names);
    dlclose(library);
  });
}

void endCursorPreparation() {
  CursorPreparation& preparation = cursorPreparation();
  const std::scoped_lock lock(preparation.mutex);
  preparation.ended = true;
}

}  // namespace tavi::platform
