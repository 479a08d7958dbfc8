#pragma once
// QV_config: the base of every settings object. Its published properties, and
// those of every class derived from it, are kept in one XML file (format in
// base/config_xml.h), declared with the encoding "none": plain ASCII texts as
// they are, other texts in UTF-8.
//
// Create a settings object with vcl_create / vcl_make and end it with Free
// (platform/vcl/core/classes.h): the file is read once the most derived
// constructor has finished (AfterConstruction) and written when destruction
// begins (BeforeDestruction), so the object is simply made at start-up and
// ended at shut-down. A plain delete skips the save.
//
// Loading keeps the defaults of properties the file lacks and skips what
// doesn't fit (a property the object lacks, a value of the wrong kind).
// Saving writes the whole file to a temporary file beside it and renames it
// over the old one, so a failed or interrupted save leaves the old file whole.
#include "base/qv_buff.h"
#include "base/wide_string.h"
#include "base/xml_tree.h"
#include "platform/vcl/core/classes.h"

class QV_config : public TComponent {
public:
    explicit QV_config(const UnicodeString& path);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // load_config with an empty path.
    void AfterConstruction() override;
    // save_config with an empty path.
    void BeforeDestruction() override;

    // A non-empty path replaces the stored one. When the stored path names an
    // existing file, reads it and, when it is well-formed XML, read_config
    // with its root element. A file that can't be read or isn't well-formed
    // is left alone (its error in xml_last_error()), and never overwritten by
    // a save to that path: the user's settings are not replaced by defaults.
    void load_config(const UnicodeString& path);
    // The same from the XML text in a buffer (nothing for null); the path is
    // not touched.
    void load_config(QvBuff* buffer);
    // A non-empty path replaces the stored one. With a stored path, creates
    // the file's folder, writes the object's XML and replaces the file with
    // it; the saved flag tells whether that worked. Nothing is written over
    // a file that the last load could not read (the saved flag false).
    void save_config(const UnicodeString& path);
    // The same XML text replaces the buffer's content (nothing for null); no
    // file, and the saved flag unchanged.
    void save_config(QvBuff* buffer);

    // Reads the element tree into this object (base/config_xml.h and the
    // component streaming); errors are skipped, anything else that fails
    // stops reading, keeping what was read.
    virtual void read_config(Xml_Tree_Node* root);
    // Writes this object at the indentation level into the XML writer.
    virtual void write_config(int level);
    // The reader's error handler: marks every error handled.
    static void reader_error(const std::string& message, bool& handled);

    const UnicodeString& get_path() const { return path; }
    bool is_saved() const { return saved; }

protected:
    UnicodeString path;
    bool saved = true;
    // The file the last load_config found but could not read, or empty.
    UnicodeString unreadable_path;
};
