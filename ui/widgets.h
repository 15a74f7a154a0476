// Every widget of the toolkit in one include: the context and the four widget families.
#pragma once

#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/progress.h"
#include "ui/scroll.h"
