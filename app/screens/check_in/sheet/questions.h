#pragma once

#include <functional>
#include <optional>

#include "app/model/profile_finding.h"
#include "app/screens/check_in/sheet/check_in_draft.h"
#include "ui/core/widget.h"

// The questions of the check-in sheet. Each shows an answer and reports the wish to change it.
namespace tavi {

template <class T>
using AnswerHandler = std::function<void(std::optional<T>)>;

// A title, perhaps a line that explains it, and the controls that answer it.
struct SheetQuestion {
  QString title;
  QString explanation;
  Widget action;  // At the title's right.
  Widget child;

  Widget build(Context& context) const;
};

// Five tiles, with a word under each end.
struct ScaleQuestion {
  QString title;
  QString lowEnd;
  QString highEnd;
  std::optional<int> value;
  AnswerHandler<int> onChanged;
  bool skippable = true;
  // Takes the focus once shown: the chosen tile, or else the first.
  bool autofocus = false;

  Widget build(Context& context) const;
};

struct PressureQuestion {
  std::optional<StressPerception> value;
  std::optional<StressPerception> hint;
  AnswerHandler<StressPerception> onChanged;

  Widget build(Context& context) const;
};

struct AbsorptionQuestion {
  std::optional<Absorption> value;
  AnswerHandler<Absorption> onChanged;

  Widget build(Context& context) const;
};

struct ProtectionQuestion {
  ProtectionTarget target;
  std::optional<BlockOverlap> meetings;
  std::optional<ProtectionAnswer> value;
  AnswerHandler<ProtectionAnswer> onChanged;

  Widget build(Context& context) const;
};

}  // namespace tavi
