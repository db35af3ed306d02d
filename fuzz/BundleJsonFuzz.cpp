// The bundle's GB 18030 JSON reader: any bytes give a JSON value or nothing, never a crash;
// what it gives is an object or an array (the top level of a JSON text), and the same bytes
// always give the same value.
#include "FuzzHome.h"

#include "Tool/BundleJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant value = BundleJson::parse(bytes);
    if (value.isValid() && value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantList)
        fuzzsupport::fail("a value that is neither an object nor an array", bytes);
    if (BundleJson::parse(bytes) != value)
        fuzzsupport::fail("the same bytes decode differently", bytes);
    return 0;
}
