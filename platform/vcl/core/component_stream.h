#pragma once
// Component streaming: a component's published properties into a component
// stream (TStream::WriteComponent) and a stream back into an existing
// component (TReader::ReadRootComponent), by the rules of the VCL's streaming:
//
// Writing, for each published property in declaration order (ancestors'
// first), then the values the object defines itself (TPersistent::
// DefineProperties):
// - an ordinal (integer, enumeration, boolean, set) equal to its declared
//   default, a float equal to 0 and an empty string are left out, as is a
//   property whose "stored" test says no;
// - integers take the smallest integer code (or their name, for a property
//   with names such as colours), booleans vaFalse/vaTrue, enumerations their
//   member name, sets their member names, floats vaExtended (vaSingle for
//   single), strings the string codes of TStreamValue::String;
// - a collection is written whole (an empty one too); any other owned object
//   writes its own properties under "<property>.<name>".
// Then the children of GetChildren follow as objects.
//
// Reading assigns each property by its (dotted) path. A name the object lacks
// or a value that doesn't fit the property is reported to the error handler:
// when it marks the error handled, that property is skipped and reading goes
// on; otherwise EReadError is thrown. Collections and string lists are
// replaced as a whole. The component takes the stream's name; child objects
// are read into the owned components of the same name; Loaded runs at the end.
#include <functional>
#include <string>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/stream_values.h"

class EReadError : public EVclError {
public:
    using EVclError::EVclError;
};

using TReaderError = std::function<void(const std::string& message, bool& handled)>;

TStreamObject WriteComponent(TComponent& root);
void ReadRootComponent(TComponent& root, const TStreamObject& stream, const TReaderError& on_error);

// The properties of any persistent object (a collection item, say), as the
// streaming writes them, and reading one property into an object.
void WriteProperties(TPersistent& instance, const std::string& prefix,
                     std::vector<TStreamProperty>& out);
void ReadProperty(TPersistent& instance, const TStreamProperty& property,
                  const TReaderError& on_error);
