#pragma once

#include <QStringList>

#include "platform/appearance.h"
#include "platform/authenticator.h"
#include "platform/calendar.h"
#include "platform/launcher.h"
#include "platform/login_item.h"
#include "platform/notifications.h"
#include "platform/picture_sharing.h"
#include "platform/power.h"
#include "platform/session.h"
#include "platform/window_system.h"

// Desktop services whose state is a few public fields.
namespace tavi::platform {

struct FakeNotifications final : Notifications {
  struct Shown {
    QString title;
    QString body;
    Callback onClick;
  };

  Task<bool> isAvailable() override { co_return available; }
  void show(const QString& title, const QString& body, Callback onClick) override {
    shown.push_back({title, body, std::move(onClick)});
  }

  bool available = true;
  std::vector<Shown> shown;
};

struct FakeSession final : Session {
  bool isLocked() const override { return locked; }

  bool locked = false;
};

struct FakePower final : Power {
  PowerReading reading() const override { return current; }
  Task<Result<Subscription>> preventIdleSleep(QString, QString) override {
    if (refuses) co_return Error{"Refused"};
    ++holds;
    co_return Subscription([this] { --holds; });
  }

  PowerReading current;
  bool refuses = false;
  int holds = 0;
};

struct FakeWindowSystem final : WindowSystem {
  std::optional<Duration> idleTime() override { return idle; }
  std::optional<FrontApp> frontApp() override { return front; }
  std::vector<ForeignWindow> otherWindows() override { return windows; }
  bool hasCompositor() override { return composited; }

  std::optional<Duration> idle;
  std::optional<FrontApp> front;
  std::vector<ForeignWindow> windows;
  bool composited = false;
};

struct FakeLoginItem final : LoginItem {
  LoginItemStatus status() const override { return current; }
  Result<> setEnabled(bool enabled) override {
    if (failure) return *failure;
    current = enabled ? LoginItemStatus::enabled : LoginItemStatus::disabled;
    return {};
  }

  LoginItemStatus current = LoginItemStatus::disabled;
  std::optional<Error> failure;
};

struct FakeAuthenticator final : Authenticator {
  Task<bool> isAvailable() override { co_return answer != Authentication::unavailable; }
  Task<Authentication> authenticate() override {
    ++attempts;
    co_return answer;
  }

  Authentication answer = Authentication::granted;
  int attempts = 0;
};

struct FakeCalendar final : Calendar {
  Task<bool> isAvailable() override { co_return available; }
  Task<std::vector<CalendarOccurrence>> eventsBetween(DateTime, DateTime) override { co_return events; }

  bool available = true;
  std::vector<CalendarOccurrence> events;
};

struct FakeLauncher final : Launcher {
  bool openUrl(const QString& url) override { return record(url); }
  bool openTerminal() override { return record("terminal"); }
  Task<bool> revealFile(QString path) override { co_return record(path); }
  Task<std::optional<QString>> chooseFileToOpen(QString, QString) override { co_return chosenFile; }
  Task<std::optional<QString>> chooseFileToSave(QString, QString) override { co_return chosenFile; }
  Task<std::optional<QString>> chooseFolder(QString) override { co_return chosenFolder; }

  bool record(const QString& what) {
    opened.append(what);
    return succeeds;
  }

  bool succeeds = true;
  QStringList opened;
  std::optional<QString> chosenFile;
  std::optional<QString> chosenFolder;
};

struct FakePictureSharing final : PictureSharing {
  Task<bool> copyImage(QByteArray png) override {
    copiedImages.push_back(png);
    co_return clipboardTakes;
  }
  void copyText(const QString& text) override { copiedTexts.append(text); }
  Task<Result<std::optional<QString>>> saveImage(QByteArray png, QString suggestedName) override {
    if (!saveTo) co_return std::optional<QString>();
    saved.push_back({*saveTo, suggestedName, png});
    co_return saveTo;
  }
  // Keeps the files when a folder is set, as a user who picked it; dismisses otherwise.
  Task<Result<FilesShared>> shareFiles(std::vector<SharedFile> files, QString text) override {
    ++shareCalls;
    if (shareFails) co_return *shareFails;
    if (!shareTo) co_return FilesShared{};
    shared = std::move(files);
    if (!text.isEmpty()) copiedTexts.append(text);
    co_return FilesShared{.status = ShareStatus::success, .folder = *shareTo, .linkCopied = !text.isEmpty()};
  }

  struct Saved {
    QString path;
    QString suggestedName;
    QByteArray png;
  };

  bool clipboardTakes = true;
  std::optional<QString> saveTo;
  std::vector<QByteArray> copiedImages;
  QStringList copiedTexts;
  std::vector<Saved> saved;
  std::optional<QString> shareTo;
  std::optional<Error> shareFails;
  int shareCalls = 0;
  std::vector<SharedFile> shared;
};

}  // namespace tavi::platform
