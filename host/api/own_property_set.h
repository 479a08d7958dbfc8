#pragma once
// The viewer's own property set " Element Specific" (with the leading blank),
// first in every object's property list: what the model knows of the object
// itself, as texts a user groups and filters by. Its properties, in order:
// "IfcEntity", "Name", "GUID", "Description", "ObjectType", "Tag", "Storey"
// and "Building" (the names of the storey and the building that hold the
// object), "Layers", "Systems", "Groups" and "Zones" (the names of its
// memberships, joined by "; "); a project, the project information of a
// loaded file, also has "FileName" (the file's path) and "Time Stamp" (the
// time stamp of its header). A property the object lacks has the empty text.
//
// The set is made when it is asked for, not kept with the object; its texts
// go to the model's text pool, so they stay valid until the next fresh load.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "host/model/model.h"

namespace orvana::api {

inline constexpr std::u16string_view element_specific_set = u" Element Specific";

// The most rows the set above takes: its set row and 14 properties.
inline constexpr std::size_t element_specific_most = 15;

// Writes the set above for the object, its set row first, into rows; gives
// how many rows it took.
std::size_t element_specific_rows(model::Model& model, const model::Object& object,
                                  std::span<model::PropertyRow, element_specific_most> rows);

// Whether kept rows hold a set named as the one above (a plug-in wrote into it).
bool holds_element_specific_set(std::span<const model::PropertyRow> kept);

// The object's property rows as the host answers them: the set above, then
// the rows the model keeps for the object. When those hold a set of the same
// name, it is merged into the first: its values replace those of the same
// name and its other properties follow them.
std::vector<model::PropertyRow> answered_rows(model::Model& model, const model::Object& object);

} // namespace orvana::api
