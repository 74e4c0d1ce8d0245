/*
 * Tests the control-hosting layer: converting values between variant types, the property bag that
 * stores only values differing from their defaults, the dispatch numbers of the ZelText and
 * AutoCombo members, calls through ControlHost by number and the error codes they raise, and event
 * arguments that a handler can change. A ControlHost is built from a ProgId and looks it up in the
 * registry folder set by setRegistryFolder. initTestCase points that folder at the build folder,
 * and cases that switch to a temporary folder set it back afterwards. The control libraries'
 * exported entry points are also called directly, to register, hand out a class object and report
 * whether they can be unloaded.
 */
#include "controls/fillcombo/AutoComboInterface.h"
#include "controls/masktext/ZelTextInterface.h"
#include "platform/activex/ClassFactory.h"
#include "platform/activex/ControlHost.h"
#include "platform/activex/Registry.h"
#include "platform/activex/Variant.h"
#include "platform/core/Error.h"

#include <QFile>
#include <QFont>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

using namespace pq::activex;

namespace {

// The ProgIds as QStrings, made from the controls' Latin-1 constants.
const QString ZelTextProgId = QString::fromLatin1(pq::zeltext::ProgId);
const QString AutoComboProgId = QString::fromLatin1(pq::autocombo::ProgId);

QString binDir()
{
    // The folder holding the built control libraries and their registry, taken from
    // PAYQUILL_BIN_DIR; it is empty when the variable is unset.
    return qEnvironmentVariable("PAYQUILL_BIN_DIR");
}

// The failure of `work` as (code, description); (0, "") when it succeeds.
std::pair<int, QString> failureOf(const std::function<void()> &work)
{
    // Only pq::Error is turned into a pair here; any other exception ends the case.
    try {
        work();
    } catch (const pq::Error &e) {
        return {e.code(), e.description()};
    }
    return {0, QString()};
}

// Resolves a C entry point by name and casts it to Fn. QLibrary::resolve loads the library if it
// is not loaded yet, and a missing symbol aborts the whole run through qFatal.
template<typename Fn>
Fn entryPoint(QLibrary &library, const char *name)
{
    const auto fn = reinterpret_cast<Fn>(library.resolve(name));
    if (!fn)
        qFatal("%s has no %s", qPrintable(library.fileName()), name);
    return fn;
}

} // namespace

class TestActiveX : public QObject
{
    Q_OBJECT

private slots:
    // Every host built in a case finds its control in the build folder, unless that case switches
    // folders.
    void initTestCase() { setRegistryFolder(binDir()); }

    void coerce_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("error");
        // Short names for the type numbers, since the data columns hold the types as ints.
        const int i16 = int(VarType::Int16), i32 = int(VarType::Int32), b = int(VarType::Bool),
                  s = int(VarType::String), c = int(VarType::Color), f = int(VarType::Font);
        QTest::newRow("numeric text to integer") << QVariant(QStringLiteral(" 7 ")) << i32 << QVariant(7) << 0;
        // 7.5 rounds to 8 and 6.5 to 6: a half goes to the even neighbour.
        QTest::newRow("half rounds to even, up") << QVariant(7.5) << i32 << QVariant(8) << 0;
        QTest::newRow("half rounds to even, down") << QVariant(6.5) << i32 << QVariant(6) << 0;
        QTest::newRow("text without a number") << QVariant(QStringLiteral("abc")) << i32 << QVariant() << 13;
        QTest::newRow("missing value") << QVariant() << i32 << QVariant() << 13;
        // 40000 is past 32767, the largest 16-bit signed value.
        QTest::newRow("16-bit overflow") << QVariant(40000) << i16 << QVariant() << 6;
        // True converted to an integer is -1.
        QTest::newRow("True as a number") << QVariant(true) << i16 << QVariant(-1) << 0;
        QTest::newRow("text True") << QVariant(QStringLiteral("True")) << b << QVariant(true) << 0;
        QTest::newRow("zero is False") << QVariant(0) << b << QVariant(false) << 0;
        QTest::newRow("Boolean as text") << QVariant(false) << s << QVariant(QStringLiteral("False")) << 0;
        QTest::newRow("number as text") << QVariant(-3) << s << QVariant(QStringLiteral("-3")) << 0;
        // int(0x80000005) is negative as a signed value; coerced to a colour, the same bits come
        // back unsigned.
        QTest::newRow("system colour given signed") << QVariant(int(0x80000005)) << c << QVariant(0x80000005u) << 0;
        QTest::newRow("font is no text") << QVariant::fromValue(QFont()) << s << QVariant() << 13;
        QTest::newRow("text is no font") << QVariant(QStringLiteral("Arial")) << f << QVariant() << 424;
    }

    void coerce()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QVariant, expected);
        QFETCH(int, error);
        QVariant result;
        // The conversion is wrapped so that a throw gives its code, and the result is compared
        // only when no error is expected.
        const auto [code, description] = failureOf([&] { result = pq::activex::coerce(value, VarType(type)); });
        QCOMPARE(code, error);
        if (!error)
            QCOMPARE(result, expected);
    }

    void propertyBagLeavesOutDefaults()
    {
        PropertyBag bag;
        // write takes a name, a value and the default; "IsTrim" is written equal to its default,
        // so it is not stored.
        bag.write(QStringLiteral("Text"), QStringLiteral("Rupees"), QStringLiteral("Text1"));
        bag.write(QStringLiteral("IsTrim"), true, true);
        bag.write(QStringLiteral("Alignment"), 1, 0);
        QCOMPARE(bag.keys(), QStringList({"Text", "Alignment"}));
        // An absent key reads as the default given to read, here false even though true was
        // written.
        QCOMPARE(bag.read(QStringLiteral("IsTrim"), false), QVariant(false));
        QCOMPARE(bag.read(QStringLiteral("Text"), QStringLiteral("Text1")), QVariant(QStringLiteral("Rupees")));

        // Writing a value back to its default takes it out again.
        bag.write(QStringLiteral("Text"), QStringLiteral("Text1"), QStringLiteral("Text1"));
        QCOMPARE(bag.keys(), QStringList({"Alignment"}));
    }

    void dispatchNumbers_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("dispId");
        // qint64 holds literals such as 0xFFFFFE00 that do not fit an int; qint32 then narrows
        // them, so 0xFFFFFE00 becomes -512.
        const std::pair<const char *, qint64> zelText[] = {
            {"Enabled", 0x6803000F}, {"Alignment", 0x6803000E}, {"Appearance", 0x6803000D},
            {"Locked", 0x6803000C}, {"MaxLength", 0x6803000B}, {"PasswordChar", 0x6803000A},
            {"ReplaceText", 0x68030009}, {"Text", 0x68030008}, {"IsNumeric", 0x68030007},
            {"IsTrim", 0x68030006}, {"DecimalPlaces", 0x68030005}, {"ChangeCase", 0x68030004},
            {"AllowNegative", 0x68030003}, {"BackColor", 0x68030002}, {"Font", 0x68030001},
            {"ForeColor", 0x68030000}, {"UpperCaseFirstLetter", 0x60030017}};
        const std::pair<const char *, qint64> autoCombo[] = {
            {"AutoFillOpt", 0x6803001E}, {"BackColor", 0x6803001D}, {"ForeColor", 0x6803001C},
            {"Enabled", 0x6803001B}, {"Sorted", 0x6803001A}, {"MousePointer", 0x68030019},
            {"FontName", 0x68030018}, {"FontSize", 0x68030017}, {"FontBold", 0x68030016},
            {"FontItalic", 0x68030015}, {"FontStrikethru", 0x68030014}, {"FontUnderline", 0x68030013},
            {"FontTransparent", 0x68030012}, {"MouseIcon", 0x68030011}, {"Font", 0xFFFFFE00},
            {"BackStyle", 0x68030010}, {"BorderStyle", 0x6803000F}, {"Refresh", 0x60030022},
            {"Text", 0x6803000E}, {"ReplaceText", 0x6803000D}, {"Id", 0x6803000C},
            {"ListCount", 0x6803000B}, {"ListIndex", 0x6803000A}, {"List", 0x68030009},
            {"SelStart", 0x68030008}, {"SelLength", 0x68030007}, {"SelText", 0x68030006},
            {"Locked", 0x68030005}, {"CausesValidation", 0x68030004}, {"Clear", 0x6003002A},
            {"AddItem", 0x6003002B}, {"GoToItem", 0x6003002C}, {"RemoveItem", 0x6003002D},
            {"AutoCombo_KeyPress", 0x60030030}, {"Auto_Fill", 0x60030032}, {"DropDown", 0x68030003},
            {"DropDownWidth", 0x68030002}, {"ComboDropDown", 0x68030001}, {"ComboDropDownWidth", 0x68030000}};
        // Row names look like "ZelText.Enabled", one row per member.
        for (const auto &[name, id] : zelText)
            QTest::addRow("ZelText.%s", name) << ZelTextProgId << QString::fromLatin1(name) << int(qint32(id));
        for (const auto &[name, id] : autoCombo)
            QTest::addRow("AutoCombo.%s", name) << AutoComboProgId << QString::fromLatin1(name) << int(qint32(id));
    }

    void dispatchNumbers()
    {
        QFETCH(QString, progId);
        QFETCH(QString, member);
        QFETCH(int, dispId);
        ControlHost host(progId);
        // dispIdOf looks up a member's number by its name.
        QCOMPARE(host.dispIdOf(member), dispId);
    }

    void membersCalledByNumber()
    {
        ControlHost host(ZelTextProgId);
        // These are Text's and UpperCaseFirstLetter's numbers from the table; the text put with
        // spaces reads back without them.
        host.put(0x68030008, QStringLiteral(" rupees "));
        QCOMPARE(host.get(0x68030008).toString(), QStringLiteral("rupees"));
        QCOMPARE(host.call(0x60030017, {QStringLiteral("rupees")}).toString(), QStringLiteral("Rupees"));
    }

    void refusedCalls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dispId");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("code");
        // The invoke kinds are stored as ints in the data column.
        const int get = int(InvokeKind::PropertyGet), put = int(InvokeKind::PropertyPut), call = int(InvokeKind::Method);
        // 0x12345 matches no ZelText member.
        QTest::newRow("no such member") << get << 0x12345 << QVariantList() << 438;
        QTest::newRow("read-only property") << put << int(pq::zeltext::dispid::ReplaceText) << QVariantList{QStringLiteral("x")} << 383;
        QTest::newRow("property called") << call << int(pq::zeltext::dispid::Text) << QVariantList() << 438;
        QTest::newRow("argument missing") << call << int(pq::zeltext::dispid::UpperCaseFirstLetter) << QVariantList() << 449;
        QTest::newRow("argument too many") << call << int(pq::zeltext::dispid::UpperCaseFirstLetter)
                                           << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << 450;
        QTest::newRow("argument of no type") << call << int(pq::zeltext::dispid::UpperCaseFirstLetter)
                                             << QVariantList{QVariant::fromValue(QFont())} << 13;
    }

    void refusedCalls()
    {
        QFETCH(int, kind);
        QFETCH(int, dispId);
        QFETCH(QVariantList, args);
        QFETCH(int, code);
        ControlHost host(ZelTextProgId);
        // For a put, takeLast removes the new value from the list, so what remains are the extra
        // arguments; with one element, "x" is the value and nothing is left.
        const auto [error, description] = failureOf([&] {
            if (kind == int(InvokeKind::PropertyGet))
                host.get(dispId, args);
            else if (kind == int(InvokeKind::PropertyPut))
                host.put(dispId, args.takeLast(), args);
            else
                host.call(dispId, args);
        });
        QCOMPARE(error, code);
        // Each refusal must also carry a description.
        QVERIFY(!description.isEmpty());
    }

    void eventArgumentsByReference()
    {
        // AutoFillOpt is set through the property bag passed at construction.
        ControlHost host(AutoComboProgId, nullptr, PropertyBag{{QStringLiteral("AutoFillOpt"), true}});
        // The handler gets the arguments by reference and changes an 'x' key to 'y'.
        connect(&host, &ControlHost::eventRaised, &host, [](DispId id, QVariantList &args) {
            if (id == pq::autocombo::event::KeyPress && args.at(0).toInt() == 'x')
                args[0] = int('y');
        });
        QVariantList args{int('x')};
        // The call raises KeyPress, and the handler's change comes back in the caller's list.
        host.call(pq::autocombo::dispid::AutoComboKeyPress, args);
        QCOMPARE(args.at(0).toInt(), int('y'));
    }

    void unknownProgIdIsAClearError()
    {
        const auto [code, description] = failureOf([] { ControlHost host(QStringLiteral("Nobody.Control")); });
        // An unknown ProgId gives code 429, and the description quotes the ProgId.
        QCOMPARE(code, 429);
        QVERIFY2(description.contains(QLatin1String("\"Nobody.Control\"")), qPrintable(description));
        QVERIFY2(description.contains(QLatin1String("not registered")), qPrintable(description));
    }

    void missingRegistryOrLibraryIsAClearError()
    {
        QTemporaryDir folder;
        // An empty temporary folder has no registry in it at all.
        setRegistryFolder(folder.path());
        auto [code, description] = failureOf([] { ControlHost host(ZelTextProgId); });
        QCOMPARE(code, 429);
        QVERIFY2(description.contains(ZelTextProgId) && description.contains(QLatin1String("no control registry")),
                 qPrintable(description));

        // The record points at a library file that does not exist.
        Registry(folder.path()).add({QString::fromLatin1(pq::zeltext::Clsid), ZelTextProgId, QStringLiteral("ZelText"),
                                     QStringLiteral("libgone.so")});
        std::tie(code, description) = failureOf([] { ControlHost host(ZelTextProgId); });
        // The folder is restored before comparing, so a failed comparison cannot leave later cases
        // pointed at the temporary folder.
        setRegistryFolder(binDir());
        QCOMPARE(code, 429);
        QVERIFY2(description.contains(ZelTextProgId) && description.contains(QLatin1String("libgone.so")),
                 qPrintable(description));
    }

    void registeringWritesTheRegistry_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("typeLib");
        QTest::newRow("masktext") << "libmasktext.so" << ZelTextProgId << "ZelTextBox1";
        QTest::newRow("fillcombo") << "libfillcombo.so" << AutoComboProgId << "ZelAutoCombo1";
    }

    void registeringWritesTheRegistry()
    {
        QFETCH(QString, library);
        QFETCH(QString, progId);
        QFETCH(QString, typeLib);
        QTemporaryDir folder;
        // The entry points take the folder as a UTF-8 C string.
        const QByteArray path = folder.path().toUtf8();
        QLibrary lib(binDir() + QLatin1Char('/') + library);

        // DllRegisterServer writes the control's record into the given folder.
        QCOMPARE(entryPoint<RegisterServerFn>(lib, "DllRegisterServer")(path.constData()), result::Ok);
        const std::optional<ClassRecord> record = Registry(folder.path()).findByProgId(progId);
        QVERIFY(record);
        QCOMPARE(record->typeLib, typeLib);
        // The recorded library path resolves to the file that was actually loaded.
        QCOMPARE(Registry(folder.path()).libraryPath(*record), QFileInfo(lib.fileName()).canonicalFilePath());

        setRegistryFolder(folder.path());
        // A host can be built from the newly written registry.
        QVERIFY(ControlHost(progId).controlWidget());

        QCOMPARE(entryPoint<UnregisterServerFn>(lib, "DllUnregisterServer")(path.constData()), result::Ok);
        // After unregistering, building a host fails with 429 and the description names the
        // ProgId.
        const auto [code, description] = failureOf([&] { ControlHost host(progId); });
        setRegistryFolder(binDir());
        QCOMPARE(code, 429);
        QVERIFY(description.contains(progId));
    }

    void classObjectAndUnloading()
    {
        QLibrary lib(binDir() + QStringLiteral("/libmasktext.so"));
        const auto getClassObject = entryPoint<GetClassObjectFn>(lib, "DllGetClassObject");
        const auto canUnloadNow = entryPoint<CanUnloadNowFn>(lib, "DllCanUnloadNow");
        void *object = nullptr;
        // An unknown class id gives ClassNotAvailable, a known class with a wrong interface gives
        // NoInterface, and only both correct give Ok.
        QCOMPARE(getClassObject("{00000000-0000-0000-0000-000000000000}", ClassFactoryIid, &object), result::ClassNotAvailable);
        QCOMPARE(getClassObject(pq::zeltext::Clsid, "some.other.Interface", &object), result::NoInterface);
        QCOMPARE(getClassObject(pq::zeltext::Clsid, ClassFactoryIid, &object), result::Ok);
        QVERIFY(object);

        // With no host alive and no lock held, the library may be unloaded.
        QCOMPARE(canUnloadNow(), result::Ok);
        {
            ControlHost host(ZelTextProgId);
            // A live host keeps the library loaded, and once it goes out of scope the answer is Ok
            // again.
            QCOMPARE(canUnloadNow(), result::False);
        }
        QCOMPARE(canUnloadNow(), result::Ok);
        // A server lock also keeps the library loaded until it is released with lockServer(false).
        static_cast<ClassFactory *>(object)->lockServer(true);
        QCOMPARE(canUnloadNow(), result::False);
        static_cast<ClassFactory *>(object)->lockServer(false);
        QCOMPARE(canUnloadNow(), result::Ok);
    }
};

QTEST_MAIN(TestActiveX)
#include "tst_activex.moc"
