// Kept for commands written against the earlier name; the shared helpers live in cli_common.h.
#pragma once
#include "cli_common.h"
