#pragma once

#include "app/model/care.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// The cards of a care programme's offer. Each is nothing for an offer that it does not show.
namespace tavi {

// "Today", "Yesterday", "3 March", or in another year "3 March 2024", by the local days of the two instants.
QString careDayLabel(DateTime at, DateTime now);

// One thing the user said, with its day.
struct CareQuotedNote {
  QuotedLine quote;
  DateTime now;

  Widget build(Context& context) const;
};

// Quotes back what the user wrote and asks whether talking to someone might help. Only for a disclosure check.
struct CareDisclosureCard {
  CareBridgeOffer prompt;
  DateTime now;
  Callback onYes;
  Callback onNotReally;

  Widget build(Context& context) const;
};

// Says that something has stayed outside the usual range, with its evidence, and opens two doors.
struct CareBridgeCard {
  CareBridgeOffer offer;
  DateTime now;
  Callback onConversation;
  Callback onSupport;
  Callback onNotNow;
  bool sending = false;  // An acceptance is on its way; the doors wait.
  bool notSent = false;  // The last acceptance did not reach the programme.

  Widget build(Context& context) const;
};

// The Dashboard's care card: the disclosure card for a disclosure check, else the bridge card, each answered through
// the central state. Nothing while no offer is showable.
struct CareOfferCard {
  static StatePtr createState();
};

}  // namespace tavi
