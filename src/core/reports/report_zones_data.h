#pragma once

#include "core/support/json_io.h"
#include "core/zones/zones_data.h"

namespace divuzez {

// The copy of a zones section that reports are made from: the scale factor
// the editor works at, the floor-plan path, and a separate copy of every
// record in which `area` is recomputed from the outline at that scale and
// rounded to 2 decimals whenever the record has vertices (calibrated or not),
// and a missing `name` is filled with "Zone {position + 1}". The live records
// are not touched.
Json zones_data_for_report(const ZonesData& zones, double scale_factor);

} // namespace divuzez
