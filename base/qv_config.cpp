/*
 * Keeps a component's published properties as XML in a file or a buffer. Both forms of loading end
 * in read_config and both forms of saving in write_config, so a derived class can change the
 * content by overriding those two. Construction ends with a load and destruction begins with a
 * save. The two are linked by unreadable_path, which a failed load sets and a save checks.
 */
#include "base/qv_config.h"

#include "base/config_xml.h"
#include "base/file_replace.h"
#include "base/find_file.h"
#include "base/path_buffers.h"
#include "base/xml_encoding.h"
#include "base/xml_reader.h"
#include "base/xml_writer.h"
#include "platform/vcl/core/component_stream.h"

QV_config::QV_config(const UnicodeString& file_path) : path(file_path) {}

const TClassInfo& QV_config::StaticClassInfo() {
    static const TClassInfo info("QV_config", &TComponent::StaticClassInfo());
    return info;
}

void QV_config::AfterConstruction() {
    TComponent::AfterConstruction();
    load_config(UnicodeString());
}

void QV_config::BeforeDestruction() {
    // Saved before the base class starts its teardown, while the properties still hold their
    // values.
    save_config(UnicodeString());
    TComponent::BeforeDestruction();
}

void QV_config::load_config(const UnicodeString& new_path) {
    if (!new_path.empty()) path = new_path;
    // Cleared on each load, so once a file reads well, saves to it work again.
    unreadable_path.clear();
    // A missing file isn't marked unreadable, so the next save may create it.
    if (path.empty() || !is_file(path.c_str(), 0)) return;
    Xml_Tree tree(xml_conf_name, 10, true);
    if (read_xml_tree(&tree, path.c_str(), nullptr, 0) && tree.first())
        read_config(tree.first());
    else
        unreadable_path = path; // the user's file stays as it is
}

void QV_config::load_config(QvBuff* buffer) {
    if (!buffer) return;
    Xml_Tree tree(xml_conf_name, 10, true);
    if (read_xml_tree_from_buffer(&tree, buffer->data, int(buffer->length), nullptr, 0) &&
        tree.first())
        read_config(tree.first());
}

void QV_config::save_config(const UnicodeString& new_path) {
    if (!new_path.empty()) path = new_path;
    if (path.empty()) return;
    if (path == unreadable_path) {
        saved = false;
        return;
    }
    make_directories(path.c_str(), true);
    QvBuff buffer;
    // The whole text is built in memory before the file on disk is replaced.
    save_config(&buffer);
    saved = replace_file(path.c_str(), buffer.data, buffer.length);
}

void QV_config::save_config(QvBuff* buffer) {
    if (!buffer) return;
    set_encoding_type(ENCD_NONE);
    // The XML writer's target is set outside this object, so it must be in place before
    // write_config and released after it.
    xml_set_buffer_for_save(buffer, nullptr, 0);
    write_config(0);
    xml_free_buffer_for_save();
}

void QV_config::read_config(Xml_Tree_Node* root) {
    try {
        // Errors in single properties go to reader_error, which lets reading go on; only
        // exceptions that escape the reader end up in the catch.
        ReadRootComponent(*this, convert_object(root), reader_error);
    } catch (...) {
        // what was read before stays
    }
}

void QV_config::write_config(int level) {
    ObjectBinaryToXml(WriteComponent(*this), level);
}

void QV_config::reader_error(const std::string&, bool& handled) {
    handled = true;
}
