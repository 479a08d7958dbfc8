/*
 * Stands in for a missing model: opening fails and error names the path.
 */
#include "host/api/model_functions.h"

namespace orvana::api {

bool ModelFunctions::open_model(const std::string& path, bool, std::string& error) {
    error = "cannot open " + path + ": this host has no IFC reader";
    return false;
}

} // namespace orvana::api
