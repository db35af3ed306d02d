// The settings and keychain files as found at start: whatever their bytes, reading them
// never loses the file (one that cannot be read is kept aside, byte for byte), and what
// is saved then loads back and saves to the same bytes.
#include "FuzzHome.h"

#include "platform/app/Keychain.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

// A missing or unopenable file gives the same empty array as an empty one, so a caller that must
// tell them apart has to test for the file itself.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is where it was with its bytes, or some other file of its folder holds them.
void checkKept(const QString &path, const QByteArray &bytes, const char *what)
{
    // The existence test matters for empty input: a deleted file would also read as empty bytes
    // and compare equal.
    if (QFile::exists(path) && contents(path) == bytes)
        return;
    // Hidden files are listed too, so a copy kept under a hidden name is found. Subfolders are not
    // searched, so a copy put deeper counts as lost.
    QDirIterator it(QFileInfo(path).absolutePath(), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString other = it.next();
        if (other != path && contents(other) == bytes)
            return;
    }
    fuzzsupport::fail(what, bytes);
}

QString userDefaultsPath()
{
    // The lambda runs once. Asking for the path creates the shared defaults, so they are dropped
    // again before the first input is written to that path.
    static const QString path = [] {
        const QString p = platform::UserDefaults::standardUserDefaults().filePath();
        platform::SharedInstances::resetAll();
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::resetHome();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // User defaults.
    const QString defaultsPath = userDefaultsPath();
    fuzzsupport::writeFile(defaultsPath, bytes);
    platform::SharedInstances::resetAll();
    {
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        // The value is ignored; the lookup is there to make the store meet the file's bytes. The
        // check has to come before the save below, which may rightly replace the file.
        defaults.objectForKey(QStringLiteral("OAuserName"));
        checkKept(defaultsPath, bytes, "an unreadable settings file was not kept");
        // The value comes first and the key second: "probe" is stored under "fuzz", as the lookup
        // after the reset expects.
        defaults.setObject(QStringLiteral("probe"), QStringLiteral("fuzz"));
        if (!defaults.synchronize())
            fuzzsupport::fail("the settings cannot be saved");
    }
    const QByteArray saved = contents(defaultsPath);
    platform::SharedInstances::resetAll();
    {
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        if (defaults.objectForKey(QStringLiteral("fuzz")).toString() != QStringLiteral("probe"))
            fuzzsupport::fail("a saved setting did not load", saved);
        // Nothing was set since loading, so the file must still equal the saved bytes after this
        // call.
        defaults.synchronize();
    }
    if (contents(defaultsPath) != saved)
        fuzzsupport::fail("saved settings load and save otherwise", saved + "\n" + contents(defaultsPath));

    // Keychain.
    const QString keychainPath = platform::KeychainItemWrapper::storePath();
    fuzzsupport::writeFile(keychainPath, bytes);
    platform::SharedInstances::resetAll();
    {
        platform::KeychainItemWrapper item(QStringLiteral("fuzz"));
        item.objectForKey(platform::kSecAttrAccount);
        checkKept(keychainPath, bytes, "an unreadable keychain file was not kept");
        // Unlike the defaults, no synchronize follows: both values must be in the file when the
        // block ends, because it is read straight after.
        item.setObject(QStringLiteral("account"), platform::kSecAttrAccount);
        item.setObject(QStringLiteral("secret"), platform::kSecValueData);
    }
    const QByteArray kept = contents(keychainPath);
    platform::SharedInstances::resetAll();
    {
        platform::KeychainItemWrapper item(QStringLiteral("fuzz"));
        if (item.objectForKey(platform::kSecAttrAccount).toString() != QStringLiteral("account") ||
            item.objectForKey(platform::kSecValueData).toString() != QStringLiteral("secret"))
            fuzzsupport::fail("a saved keychain item did not load", kept);
        // This sets the value the item already has, so the file must come out with the same bytes
        // as before.
        item.setObject(QStringLiteral("secret"), platform::kSecValueData);
    }
    if (contents(keychainPath) != kept)
        fuzzsupport::fail("the saved keychain loads and saves otherwise", kept + "\n" + contents(keychainPath));
    return 0;
}
