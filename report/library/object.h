#pragma once
// library::Object: an item of the template and selector libraries (report
// templates and selectors derive from it). It has a name, a GUID and a time
// stamp, and is saved and loaded as one UTF-8 XML document whose root
// element the derived class names and fills.
//
// No operation throws: every failure of the XML layer, the file system or
// the derived read or write gives false, and loadFailure says why. A file is written through a
// temporary file in the same folder and renamed over the old one, so a
// failed save leaves the old file whole.
#include <iosfwd>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "base/wide_string.h"
#include "platform/vcl/core/xml_doc.h"
#include "platform/win/guid.h"

namespace cpp {
class PluginBase;
}

namespace library {

// Why the last load of an item failed.
enum class LoadFailure {
    None,          // it did not fail
    Unreadable,    // no file, not XML, too large, or not an item of the class
    NestedTooDeep, // elements nest deeper than the XML reader goes
};

class Object {
public:
    // Empty name, a new random GUID, the time stamp now (local time).
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A new, default-made object of the same class.
    virtual std::unique_ptr<Object> create() const = 0;
    // The name of the root element ("Exporter", "Selector").
    virtual const char* getClassName() const = 0;
    virtual void read(TXMLNode* root) = 0;
    virtual void write(TXMLNode* root) const = 0;

    // A new document with a root element named getClassName().
    std::unique_ptr<TXMLDocument> createDocumentToSave() const;
    bool saveToFile(const UnicodeString& path) const;
    // Writes the document at the stream's position.
    bool saveToStream(std::ostream& stream) const;
    // Reads the file whatever its root element is called; the time stamp
    // becomes the file's modification time (of a link's target). On failure
    // the object may be partly read and its time stamp stays.
    bool loadFromFile(const UnicodeString& path);
    // Reads the rest of the stream; the time stamp stays.
    bool loadFromStream(std::istream& stream);

    UnicodeString name;
    win::GUID guid{};
    TDateTime timeStamp = 0;
    // Set by every load: None after a load that succeeded.
    LoadFailure loadFailure = LoadFailure::None;

private:
    // Reads the document's bytes into the object, setting loadFailure.
    bool loadFromXML(const std::string& bytes);
};

// Tells the user that an item could not be loaded from the path: by the text
// of the key (with the path for its "%s"), or, for a file nested too deeply,
// by a text that says so and names the depth the reader stops at.
void showLoadError(cpp::PluginBase& plugin, const Object& item, const char* key,
                   const UnicodeString& path);

} // namespace library
