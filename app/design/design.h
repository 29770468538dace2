#pragma once

// What nearly every screen needs: the widget layer, the theme and the shared widgets.

#include "app/design/theme.h"
#include "app/design/widgets/agent_mark.h"
#include "app/design/widgets/cards.h"
#include "app/design/widgets/empty_state.h"
#include "app/design/widgets/form_controls.h"
#include "app/design/widgets/labels.h"
#include "app/design/widgets/messages.h"
#include "base/text.h"
#include "base/wording.h"
#include "ui/ui.h"
