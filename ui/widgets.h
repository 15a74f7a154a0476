// Every widget of the toolkit in one include: the UI context and the four widget families
// (buttons and choices, cards and glyphs, progress read-outs, scroll areas and the log view).
#pragma once

#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/progress.h"
#include "ui/scroll.h"
