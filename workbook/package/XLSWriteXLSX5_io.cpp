// The package reader and writer every workbook component starts with: the
// xlsx writer for saving. Reading packages is not built yet, so a component
// refuses to load one with a clear error. The component asks for them on
// its first save or load (no static initialisation, so nothing depends on
// the order in which the library's objects are set up or linked).
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/package/XLSWriteXLSX5.h"

TXLSPackageIO XLSDefaultPackageIO() {
    TXLSPackageIO io;
    io.write = [](TXc12Manager& manager, TStream& stream) {
        TXLSWriteXLSX writer(&manager);
        writer.SaveToStream(stream);
    };
    return io;
}
