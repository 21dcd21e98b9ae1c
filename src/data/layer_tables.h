// Pressure-transform tables of a layer: each re-created with 201 empty rows, manual, none in use.
#pragma once

#include "../core/records_reservoir.h"

namespace korva {

// A table that already has its rows is left alone.
bool InitialisePUZTable(LAYER& layer);
bool InitialiseUCtTable(LAYER& layer);
bool InitialiseMPTable(LAYER& layer);
bool InitialisePSITable(LAYER& layer);
bool InitialiseIPTable(LAYER& layer);

}  // namespace korva
