#pragma once
// A text dump of a model: one line per file, object, property row, grouping
// and classification reference, in a stable order (model order, then the
// grouping lists). Used by `orvana --dump` and by golden tests.
#include <string>

#include "host/model/model.h"

namespace orvana::model {

std::string dump_model(const Model& model);

} // namespace orvana::model
