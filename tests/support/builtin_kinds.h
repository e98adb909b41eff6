// Every built-in generator kind's header, for the tests that name kinds by their numbers
// (kGenSine, ...). A new kind's own tests include its header alone.
#pragma once

#include "sources/kinds/agc.h"
#include "sources/kinds/battery.h"
#include "sources/kinds/clip.h"
#include "sources/kinds/comparator.h"
#include "sources/kinds/constant.h"
#include "sources/kinds/delayed_copy.h"
#include "sources/kinds/divider.h"
#include "sources/kinds/multiplier.h"
#include "sources/kinds/noise.h"
#include "sources/kinds/polynomial.h"
#include "sources/kinds/quantiser.h"
#include "sources/kinds/rectifier.h"
#include "sources/kinds/sine.h"
#include "sources/kinds/sliding_mode.h"
#include "sources/kinds/steps.h"
#include "sources/kinds/variable_dc.h"
#include "sources/kinds/wave_file.h"
