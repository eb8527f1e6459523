/*
 * Checks how dictionaries are written as XML text and read back, covering both the values that
 * survive and the input that is refused. Most tests build a dictionary with dictionaryOf, pass it
 * through ToXMLStringTVX and then ToDictionaryFromXMLTVX, and compare the two ends. Others pin one
 * side alone: the exact text written, or the result for XML typed by hand. The two sides report
 * trouble differently: writing throws XMLNameError or XMLNestingError, while reading answers
 * nullptr for the whole document. The locale test and the two self-holding containers change state
 * that they must put back before they end.
 */
#include "filerefs/DictionaryXML.h"

#include "FileFixtures.h"
#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/values/VariantArray.h"
#include "graphics/Picture.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

using namespace krax::filerefs;
using krax::foundation::Date;
using krax::foundation::Dictionary;
using krax::foundation::DictionaryPtr;
using krax::foundation::Text;
using krax::foundation::Variant;
using krax::foundation::VariantArray;
using krax::graphics::Picture;
using Kind = Variant::Kind;
namespace XMLExtension = krax::filerefs::XMLExtension;

namespace {

// Copies the bytes up to the terminating null, so a test text cannot carry a null byte inside it.
Text utf8(const char* text)
{
    return Text(QByteArray(text));
}

// Sets the entries in the order listed. TheWrittenDocument compares whole text and expects its
// elements in that same order.
DictionaryPtr dictionaryOf(std::initializer_list<std::pair<Variant, Variant>> entries)
{
    DictionaryPtr dictionary = Dictionary::make();
    for (const auto& [key, value] : entries)
        dictionary->setValue(key, value);
    return dictionary;
}

// Writes and reads back one value under the key "v".
Variant roundTrip(const Variant& value)
{
    const QString xml = XMLExtension::ToXMLStringTVX(dictionaryOf({{"v", value}}));
    const DictionaryPtr back = XMLExtension::ToDictionaryFromXMLTVX(Text(xml.toUtf8()));
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // Variant. The failure is recorded here, and a null result becomes an empty Variant instead of
    // being dereferenced.
    EXPECT_NE(back, nullptr) << xml.toStdString();
    return back ? back->value("v") : Variant();
}

// Adds nothing to its base. The tests share the temporary home, which only EveryTypeRoundTrips
// uses by name, through homePath().
class DictionaryXMLTest : public krax::test::TempHomeTest
{};

} // namespace

// Compares bit patterns because == would take -0.0 for 0.0 and miss a lost sign. The cases reach
// from the smallest subnormal, 4.94e-324, to the largest finite double. 9007199254740993 is 2^53 +
// 1, which a double cannot hold, so the literal is already 9007199254740992 before it is written.
TEST_F(DictionaryXMLTest, DoublesComeBackBitEqual)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0,
                            -0.0,
                            0.1,
                            1.0 / 3.0,
                            123456789.125,
                            -2.5e-300,
                            4.9406564584124654e-324,
                            1e300,
                            std::numeric_limits<double>::max(),
                            9007199254740993.0,
                            inf,
                            -inf};
    for (const double value : cases) {
        const Variant back = roundTrip(Variant(value));
        // Stops at a wrong kind, since the next line dereferences the result of as<double>().
        ASSERT_EQ(back.kind(), Kind::Double) << value;
        EXPECT_EQ(std::bit_cast<quint64>(*back.as<double>()), std::bit_cast<quint64>(value)) << value;
    }
    // NaN equals nothing, itself included, so it stays out of the table. Only being a NaN is
    // required, not the same payload bits.
    EXPECT_TRUE(std::isnan(*roundTrip(Variant(std::nan(""))).as<double>()));
}

// The same check in 32 bits: a float must come back as a Single, not widened to a Double. 16777217
// is 2^24 + 1, so the literal is already rounded to 16777216.
TEST_F(DictionaryXMLTest, SinglesComeBackBitEqual)
{
    const float cases[] = {0.1f,
                           -1.0f / 3.0f,
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           16777217.0f};
    for (const float value : cases) {
        const Variant back = roundTrip(Variant(value));
        ASSERT_EQ(back.kind(), Kind::Single) << value;
        EXPECT_EQ(std::bit_cast<quint32>(*back.as<float>()), std::bit_cast<quint32>(value)) << value;
    }
}

TEST_F(DictionaryXMLTest, IntegersComeBackInFull)
{
    // Input and expectation are kept apart because the integer width may change on the way. The
    // lowest qint64 is a case of its own: its magnitude is one more than the highest qint64, so
    // digits gathered as a positive number first would overflow.
    struct Case
    {
        Variant value;
        Variant expected;
    };
    const Case cases[] = {
        {Variant(qint32(0)), Variant(qint32(0))},
        {Variant(std::numeric_limits<qint32>::min()), Variant(std::numeric_limits<qint32>::min())},
        {Variant(std::numeric_limits<qint32>::max()), Variant(std::numeric_limits<qint32>::max())},
        // A 64-bit integer that fits 32 bits reads as a 32-bit one; larger ones keep every digit.
        {Variant(qint64(-7)), Variant(qint32(-7))},
        {Variant(qint64(1) << 40), Variant(qint64(1) << 40)},
        {Variant(std::numeric_limits<qint64>::min()), Variant(std::numeric_limits<qint64>::min())},
        {Variant(std::numeric_limits<qint64>::max()), Variant(std::numeric_limits<qint64>::max())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(c.value), c.expected);
}

// Qt's default locale and the C library's LC_NUMERIC are separate settings, so both are switched.
// German writes 1234.5 as 1.234,5, so a writer that followed either setting could show a comma or
// grouping dots.
TEST_F(DictionaryXMLTest, NumbersAreWrittenInTheCLocaleWhateverTheUsersLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* const oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the text setlocale returns may be overwritten by the next setlocale
    // call.
    const std::string saved = oldNumeric ? oldNumeric : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where installed; the C locale otherwise

    const QString xml = XMLExtension::ToXMLStringTVX(
        dictionaryOf({{"d", Variant(1234.5)}, {"s", Variant(0.25f)}, {"i", Variant(qint32(1234567))}}));
    EXPECT_TRUE(xml.contains(QStringLiteral("<d datatype=\"Double\">1234.5</d>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<s datatype=\"Single\">0.25</s>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<i datatype=\"Integer\">1234567</i>"))) << xml.toStdString();
    // Reads while the German settings still hold. A parser that expected a decimal comma would
    // stop at the dot and give 1234.
    EXPECT_EQ(*XMLExtension::ToDictionaryFromXMLTVX(Text(xml.toUtf8()))->value("d").as<double>(), 1234.5);

    // Both settings belong to the whole process and would leak into later tests. The checks above
    // are EXPECTs, which do not return early, so a failed one still reaches this restore.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(before);
}

TEST_F(DictionaryXMLTest, EveryTypeRoundTrips)
{
    // The file has to exist first: Create answers nullptr for a missing one.
    const QString path = homePath() + QStringLiteral("/chosen.txt");
    krax::test::touch(path);
    const std::shared_ptr<SmartFolderItemTVX> reference = SmartFolderItemTVX::Create(krax::platform::FolderItem(path));
    ASSERT_NE(reference, nullptr);

    // The fill covers two of the three columns, so the picture is neither square nor of one
    // colour, and swapped sides or shifted pixels would show.
    const auto opaque = Picture::create(3, 2);
    opaque->graphics().setForeColor(QColor(10, 200, 30));
    opaque->graphics().fillRect(0, 0, 2, 2);
    // One solid pixel on a transparent ground gives a picture with a mask, the counterpart of the
    // opaque one.
    const auto masked = Picture::fromImage([] {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(1, 1, qRgba(255, 0, 0, 255));
        return image;
    }());

    // A leap day two seconds before midnight, so a small slip in the time would also change the
    // day and the month.
    const Date moment = Date::fromFields(2024, 2, 29, 23, 59, 58);
    const DictionaryPtr nested = dictionaryOf({{"inner", Variant(true)}, {"text", Variant("nested")}});
    const auto texts = VariantArray::make(Kind::Text);
    texts->items = {Variant("a"), Variant("b <&> \"c\""), Variant(QStringLiteral("ü €"))};
    // 2^50 needs 64 bits and -3 does not, so the two elements come back with different integer
    // widths.
    const auto wide = VariantArray::make(Kind::Int64);
    wide->items = {Variant(qint64(1) << 50), Variant(qint64(-3))};

    const DictionaryPtr original = dictionaryOf({
        {"yes", Variant(true)},
        {"no", Variant(false)},
        {"colour", Variant(QColor(1, 2, 3, 128))},
        {"date", Variant(moment)},
        {"double", Variant(2.0 / 3.0)},
        {"single", Variant(2.0f / 3.0f)},
        {"int", Variant(qint32(-42))},
        {"text", Variant(QStringLiteral("Grüße <&>\" \t\n end"))},
        {"dict", Variant(nested)},
        {"texts", Variant(texts)},
        {"wide", Variant(wide)},
        {"file", Variant(krax::foundation::AnyObject(reference))},
        {"opaque", Variant(krax::foundation::AnyObject(opaque))},
        {"masked", Variant(krax::foundation::AnyObject(masked))},
    });
    const QString xml = XMLExtension::ToXMLStringTVX(original);
    const DictionaryPtr back = XMLExtension::ToDictionaryFromXMLTVX(Text(xml.toUtf8()));
    ASSERT_NE(back, nullptr);
    // A dropped entry stops the test here, with the XML printed, before the lookups below depend
    // on it.
    ASSERT_EQ(back->count(), original->count()) << xml.toStdString();

    // Only kinds that can be compared as whole values are listed. Containers, the file and the
    // pictures come back as new objects and are opened one by one below.
    for (const char* key : {"yes", "no", "colour", "date", "single", "int", "text"})
        EXPECT_EQ(back->value(key), original->value(key)) << key;
    EXPECT_EQ(std::bit_cast<quint64>(*back->value("double").as<double>()), std::bit_cast<quint64>(2.0 / 3.0));
    EXPECT_EQ(back->value("colour").as<QColor>()->alpha(), 128);

    const DictionaryPtr nestedBack = *back->value("dict").as<DictionaryPtr>();
    EXPECT_EQ(nestedBack->value("inner"), Variant(true));
    EXPECT_EQ(nestedBack->value("text"), Variant("nested"));

    const auto textsBack = *back->value("texts").as<krax::foundation::ArrayPtr>();
    // The array went in with element kind Text. That kind does not survive the trip, but the items
    // do.
    EXPECT_EQ(textsBack->elementKind(), Kind::Object) << "an array of variants";
    EXPECT_EQ(textsBack->items, texts->items);
    const auto wideBack = *back->value("wide").as<krax::foundation::ArrayPtr>();
    EXPECT_EQ(wideBack->items, (QList<Variant>{Variant(qint64(1) << 50), Variant(qint32(-3))}));

    // The local Variant holds the object for as long as the raw pointer from object<>() is used.
    const Variant fileValue = back->value("file");
    auto* fileBack = fileValue.object<SmartFolderItemTVX>();
    ASSERT_NE(fileBack, nullptr);
    EXPECT_EQ(krax::test::pathOf(fileBack->GetFile()), path.toStdString());

    const Variant opaqueValue = back->value("opaque");
    const auto* opaqueBack = opaqueValue.object<krax::graphics::Picture>();
    ASSERT_NE(opaqueBack, nullptr);
    EXPECT_FALSE(opaqueBack->hasMask());
    // Compares the images themselves, so storing a picture must lose nothing.
    EXPECT_EQ(opaqueBack->image(), opaque->image());
    const Variant maskedValue = back->value("masked");
    const auto* maskedBack = maskedValue.object<krax::graphics::Picture>();
    ASSERT_NE(maskedBack, nullptr);
    EXPECT_TRUE(maskedBack->hasMask());
    EXPECT_EQ(maskedBack->image(), masked->image());
}

// Pins the text character by character, so a change in order, spacing or type names fails here
// even if reading still works.
TEST_F(DictionaryXMLTest, TheWrittenDocument)
{
    // The picture in the middle is not written, yet its index stays used: the dictionaries become
    // array_0 and array_2.
    const auto objects = VariantArray::make(Kind::Object);
    objects->items = {Variant(dictionaryOf({})), Variant(krax::foundation::AnyObject(Picture::create(1, 1))), Variant(dictionaryOf({}))};
    const auto currencies = VariantArray::make(Kind::Currency);
    currencies->items = {Variant(krax::foundation::Currency{5})};
    // Two kinds of absence differ: a nil value leaves no element at all, while a Currency, or an
    // array of them, leaves an empty element without a datatype.
    const QString xml = XMLExtension::ToXMLStringTVX(dictionaryOf({
        {Variant(qint32(42)), Variant("x")},
        {"two words", Variant(true)},
        {"3d", Variant(true)},
        {"nil", Variant()},
        {"money", Variant(krax::foundation::Currency{1})},
        {"objects", Variant(objects)},
        {"currencies", Variant(currencies)},
    }));
    EXPECT_EQ(xml.toStdString(), "<?xml version=\"1.0\"?><root datatype=\"Dictionary\">"
                                 "<_42 datatype=\"String\">x</_42>"
                                 "<two_words datatype=\"Boolean\">True</two_words>"
                                 "<_3d datatype=\"Boolean\">True</_3d>"
                                 "<money/>"
                                 "<objects datatype=\"Array\"><array_0 datatype=\"Dictionary\"/>"
                                 "<array_2 datatype=\"Dictionary\"/></objects>"
                                 "<currencies/>"
                                 "</root>");

    // No dictionary gives the declaration alone, without a root. ReadingUntrustedText shows that
    // this text reads back as nullptr, not as an empty dictionary.
    EXPECT_EQ(XMLExtension::ToXMLStringTVX(nullptr).toStdString(), "<?xml version=\"1.0\"?>");
}

// A number or a leading digit gets an underscore in front, and a space becomes one. A key with a
// space gets no prefix: "3 d" turns into "3_d", which still starts with a digit. This function
// does not refuse such a name; the writer does.
TEST_F(DictionaryXMLTest, ElementNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"42", "_42"},  {"-1.5", "_-1.5"}, {"two words", "two_words"},
        {"3 d", "3_d"}, {"3d", "_3d"},     {"plain", "plain"},
        {"ünï", "ünï"}, {"", ""},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(XMLExtension::ElementNameTVX(QString::fromUtf8(key)), QString::fromUtf8(name)) << key;
}

TEST_F(DictionaryXMLTest, KeysThatMakeNoXMLNameAreRefused)
{
    // An XML name may not be empty, start with a digit, "-" or ".", or contain markup characters
    // or white space. Spaces are replaced beforehand, but a tab is not.
    for (const char* key : {"", "3 d", "a<b", "a&b", "-x", ".x", "a\"b", "tab\there"}) {
        EXPECT_THROW(XMLExtension::ToXMLStringTVX(dictionaryOf({{QString::fromUtf8(key), Variant(1)}})),
                     XMLExtension::XMLNameError)
            << key;
    }
    // Also deep inside, and a nil value is not written so its key is never tested.
    const DictionaryPtr nested = dictionaryOf({{"bad key<", Variant(true)}});
    EXPECT_THROW(XMLExtension::ToXMLStringTVX(dictionaryOf({{"outer", Variant(nested)}})),
                 XMLExtension::XMLNameError);
    EXPECT_NO_THROW(XMLExtension::ToXMLStringTVX(dictionaryOf({{"bad<", Variant()}})));
}

TEST_F(DictionaryXMLTest, ReadingUntrustedText)
{
    struct Case
    {
        const char* xml;
        const char* key;
        Variant expected; // nothing: the key is missing
    };
    // Type names ignore case, and any boolean text shown other than "false" is true. Numbers use
    // their leading part: " 12abc" gives 12, "3.9" gives 3, "abc" gives 0. Integers beyond 64 bits
    // stop at the nearest limit, while floating values go to infinity or a signed zero. Malformed
    // percent codes stay as typed. An Integer element without content gives an empty string, not
    // 0.
    const Case cases[] = {
        {"<root><a datatype=\"boolean\">false</a></root>", "a", Variant(false)},
        {"<root><a datatype=\"BOOLEAN\">maybe</a></root>", "a", Variant(true)},
        {"<root><a datatype=\"Integer\">abc</a></root>", "a", Variant(qint32(0))},
        {"<root><a datatype=\"Integer\"> 12abc</a></root>", "a", Variant(qint32(12))},
        {"<root><a datatype=\"Integer\">3.9</a></root>", "a", Variant(qint32(3))},
        {"<root><a datatype=\"Integer\">99999999999999999999999</a></root>", "a",
         Variant(std::numeric_limits<qint64>::max())},
        {"<root><a datatype=\"Integer\">-99999999999999999999999</a></root>", "a",
         Variant(std::numeric_limits<qint64>::min())},
        {"<root><a datatype=\"Double\">1e999</a></root>", "a",
         Variant(std::numeric_limits<double>::infinity())},
        {"<root><a datatype=\"Double\">-1e-999</a></root>", "a", Variant(-0.0)},
        {"<root><a datatype=\"Double\">x</a></root>", "a", Variant(0.0)},
        {"<root><a datatype=\"Single\">1e300</a></root>", "a",
         Variant(std::numeric_limits<float>::infinity())},
        {"<root><a datatype=\"Color\">-1</a></root>", "a", Variant(QColor(255, 255, 255, 0))},
        {"<root><a datatype=\"String\">%zz%4</a></root>", "a", Variant("%zz%4")},
        {"<root><a datatype=\"Picture\">not%20a%20picture</a></root>", "a", Variant()},
        {"<root><a datatype=\"Currency\">5</a></root>", "a", Variant()},
        {"<root><a>plain%20text</a></root>", "a", Variant("plain%20text")},
        {"<root><a datatype=\"Integer\"/></root>", "a", Variant(QString())},
        {"<root><a datatype=\"Dictionary\"><b>skipped</b><c datatype=\"odd\">1</c></a></root>", "a",
         Variant(Dictionary::make())},
    };
    for (const Case& c : cases) {
        const DictionaryPtr read = XMLExtension::ToDictionaryFromXMLTVX(utf8(c.xml));
        ASSERT_NE(read, nullptr) << c.xml;
        // Directly under the root, a Currency or an undecodable picture leaves its key out
        // altogether.
        if (c.expected.isNothing()) {
            EXPECT_FALSE(read->hasKey(c.key)) << c.xml;
        } else if (c.expected.isDictionary()) {
            // The empty dictionary in the table only selects this branch and is not compared.
            // Inside a nested dictionary the untyped b is dropped, while c, with its unknown type,
            // keeps its key with a nil value, hence a count of 1.
            const Variant value = read->value(c.key);
            const auto* inner = value.as<DictionaryPtr>();
            ASSERT_NE(inner, nullptr) << c.xml;
            EXPECT_EQ((*inner)->count(), 1) << "the unknown type is kept as nil";
            EXPECT_TRUE((*inner)->value("c").isNothing());
        } else {
            EXPECT_EQ(read->value(c.key), c.expected) << c.xml;
        }
    }

    // Malformed text, or text without a root element, gives no dictionary at all, never a partly
    // filled one.
    for (const char* bad : {"", "not xml", "<root>", "<root><a></b></root>", "<?xml version=\"1.0\"?>"})
        EXPECT_EQ(XMLExtension::ToDictionaryFromXMLTVX(utf8(bad)), nullptr) << bad;
    // The root's name is not checked, and a root without children is a valid empty dictionary.
    const DictionaryPtr empty = XMLExtension::ToDictionaryFromXMLTVX(utf8("<anything/>"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(DictionaryXMLTest, ArraysReadInNumericIndexOrder)
{
    // Neither document order nor text order would do, since "array_10" sorts before "array_2" as
    // text. The element without an index sorts first, the untyped one is dropped, and the one with
    // an unknown type stays as nil. Indexes 2, 5, 9 and 10 therefore follow the first item without
    // gaps, five items in all.
    const DictionaryPtr read = XMLExtension::ToDictionaryFromXMLTVX(
        utf8("<root><a datatype=\"Array\">"
             "<array_10 datatype=\"Integer\">10</array_10><array_9 datatype=\"Integer\">9</array_9>"
             "<array_2 datatype=\"String\">two</array_2><item datatype=\"Integer\">0</item>"
             "<array_5 datatype=\"nonsense\">5</array_5><array_1>no type: skipped</array_1>"
             "</a></root>"));
    ASSERT_NE(read, nullptr);
    const Variant value = read->value("a");
    const auto* array = value.as<krax::foundation::ArrayPtr>();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ((*array)->items, (QList<Variant>{Variant(qint32(0)), Variant("two"), Variant(),
                                               Variant(qint32(9)), Variant(qint32(10))}));
}

TEST_F(DictionaryXMLTest, DeepNestingIsRefusedWithoutACrash)
{
    // Depth counts the dictionaries below the root: nestedText(2) gives a root, two nested d
    // elements and the integer v inside the inner one.
    const auto nestedText = [](int depth) {
        QByteArray text = "<root>";
        for (int level = 0; level < depth; ++level)
            text += "<d datatype=\"Dictionary\">";
        text += "<v datatype=\"Integer\">1</v>";
        for (int level = 0; level < depth; ++level)
            text += "</d>";
        return Text(text + "</root>");
    };
    // Tests one level on each side of kMaxReadDepth, leaving the result at exactly that depth
    // open.
    EXPECT_NE(XMLExtension::ToDictionaryFromXMLTVX(nestedText(XMLExtension::kMaxReadDepth - 1)), nullptr);
    EXPECT_EQ(XMLExtension::ToDictionaryFromXMLTVX(nestedText(XMLExtension::kMaxReadDepth + 1)), nullptr);
    // Deep enough that a reader recursing once per level without a limit could exhaust the stack.
    EXPECT_EQ(XMLExtension::ToDictionaryFromXMLTVX(nestedText(200000)), nullptr);
}

TEST_F(DictionaryXMLTest, ADictionaryThatHoldsItselfIsRefusedWithoutACrash)
{
    const DictionaryPtr loop = Dictionary::make();
    loop->setValue("self", Variant(loop));
    // Following the dictionary into itself never ends, so the writer has to give up with an
    // exception. EXPECT_THROW lets the test go on to the clean-up below.
    EXPECT_THROW(XMLExtension::ToXMLStringTVX(loop), XMLExtension::XMLNestingError);
    loop->setValue("self", Variant()); // break the cycle so the test frees it

    // The same loop through an array, which the writer enters by way of an ordinary dictionary.
    const auto array = VariantArray::make(Kind::Object);
    array->items = {Variant(array)};
    EXPECT_THROW(XMLExtension::ToXMLStringTVX(dictionaryOf({{"a", Variant(array)}})),
                 XMLExtension::XMLNestingError);
    // Drops the array's reference to itself, without which its count would never reach zero.
    array->items.clear();
}
