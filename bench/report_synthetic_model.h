#pragma once
// A synthetic model for the report model's benchmarks: 100,000 objects with
// one property set of 20 properties each, served by in-process stand-ins for
// the host's functions. The benchmarks point the plug-in's binding table
// (viewer::p_<name>) at them, so what is measured is the report model's work
// (the cache, the property walk, the report), not the host's call log.
//
// Object i (id i + 2) is named "Element i" and has the entity type of i % 5
// (IfcWall, IfcDoor, IfcSlab, IfcWindow, IfcBeam). Its property p, named
// "Property p" in the set "Pset_Synthetic" with the unit "m", is by p % 4:
// a real ((7i + p) % 1000 / 10), an integer ((i + p) % 100), a truth value
// (i % 2) or one of 50 texts "Value t" (t = (i + p) % 50).
#include <cstdint>

namespace synthetic {

constexpr uint64_t object_count = 100000;
constexpr int property_count = 20;

// Makes the model and binds get_all_objects, get_object_info and
// get_object_properties to it.
void bind_host();
// Fills the object cache from the bound model.
void fill_cache();

} // namespace synthetic
