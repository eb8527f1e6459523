/*
 * Pins down how framework variants and property-list values convert into each other, and how three
 * related helpers unpack arrays, parse property-list XML and convert dates. The mapping tests
 * build a variant, send it through ValueAsCFTVX, inspect the resulting node and often pass that
 * node on to ValueAsFrameworkTVX to see what survives the round trip. The two directions treat
 * unmappable values differently: on the way out they are dropped, on the way back they keep their
 * place as nothing. Each test builds its own data, so the tests can run in any order.
 */
#include "foundation/preferences/PlistValueMapping.h"

#include "PreferencesTestSupport.h"
#include "foundation/values/Dictionary.h"
#include "foundation/values/VariantArray.h"

#include <gtest/gtest.h>

namespace CorePreferences = krax::foundation::CorePreferences;
namespace UniversalExtension = krax::foundation::UniversalExtension;
namespace CoreFoundationExtension = krax::foundation::CoreFoundationExtension;
using krax::foundation::ArrayPtr;
using krax::foundation::Currency;
using krax::foundation::Date;
using krax::foundation::Dictionary;
using krax::foundation::DictionaryPtr;
using krax::foundation::MemoryBlock;
using krax::foundation::Text;
using krax::foundation::Variant;
using krax::foundation::VariantArray;
using krax::platform::FolderItem;
using krax::platform::PlistValue;
using krax::test::captureStandardError;
using krax::test::text;

namespace {

// The pointer from as<Text>() is null for a variant of another kind, so the placeholder lets a
// wrong kind show up as a readable mismatch instead of a null dereference.
QString textOf(const Variant& value)
{
    return value.as<Text>() ? value.as<Text>()->toString() : QStringLiteral("<not text>");
}

// A plist array built from the given values, in order.
PlistValue plistArray(std::initializer_list<PlistValue> items)
{
    PlistValue array = PlistValue::array();
    for (const PlistValue& item : items)
        array.append(item);
    return array;
}

} // namespace

// Six entries go in and four come out: the date under "e" and the empty variant under "f" take
// their keys with them.
TEST(ValueAsCFTest, ADictionaryKeepsTheEntriesThatHaveAPropertyListForm)
{
    DictionaryPtr dictionary = Dictionary::make();
    dictionary->setValue(text("a"), qint32(1));
    dictionary->setValue(text("b"), 2.5);
    dictionary->setValue(text("c"), text("x"));
    dictionary->setValue(text("d"), true);
    dictionary->setValue(text("e"), Date::fromFields(2020, 5, 6, 7, 8, 9, 0.0));
    dictionary->setValue(text("f"), Variant());

    const PlistValue mapped = CorePreferences::ValueAsCFTVX(Variant(dictionary));

    ASSERT_EQ(mapped.type(), PLIST_DICT);
    EXPECT_EQ(mapped.keys(), QStringList({"a", "b", "c", "d"}));
    // The signed qint32 arrives as PLIST_UINT, the integer node type of libplist, and not as a
    // real.
    EXPECT_EQ(mapped.entry("a").type(), PLIST_UINT);
    EXPECT_EQ(mapped.entry("a").toInteger(), 1);
    EXPECT_EQ(mapped.entry("b").type(), PLIST_REAL);
    EXPECT_EQ(mapped.entry("b").toReal(), 2.5);
    EXPECT_EQ(mapped.entry("c").toString(), "x");
    EXPECT_EQ(mapped.entry("d").type(), PLIST_BOOLEAN);
    EXPECT_TRUE(mapped.entry("d").toBool());
}

// The dictionary tells keys apart by kind as well as by text, but a property list has only text
// keys. Integer 1 and text "1" therefore collide on "1", and the entry set first keeps the place.
TEST(ValueAsCFTest, KeysAreStoredUnderTheirTextAndTheFirstOfTwoEqualTextsWins)
{
    DictionaryPtr dictionary = Dictionary::make();
    dictionary->setValue(qint32(1), text("integer one"));
    dictionary->setValue(text("1"), text("text one"));
    dictionary->setValue(qint32(7), true);

    const PlistValue mapped = CorePreferences::ValueAsCFTVX(Variant(dictionary));
    EXPECT_EQ(mapped.keys(), QStringList({"1", "7"}));
    // Swapping the two setValue calls above would change this expectation, since insertion order
    // decides the winner.
    EXPECT_EQ(mapped.entry("1").toString(), "integer one");

    // Back again the key is a text: the integer is gone for good.
    const Variant back = CorePreferences::ValueAsFrameworkTVX(mapped);
    ASSERT_TRUE(back.isDictionary());
    const DictionaryPtr read = *back.as<DictionaryPtr>();
    EXPECT_FALSE(read->hasKey(qint32(7)));
    EXPECT_EQ(read->value(text("7")), Variant(true));
}

// Six elements shrink to two and the gap closes up, so "x" moves from index 3 to index 1. The
// qint64 is left out although 5 would fit in 32 bits: the kind decides, not the size of the
// number.
TEST(ValueAsCFTest, AnArrayLeavesOutNothingAndValuesWithoutAForm)
{
    const ArrayPtr array = VariantArray::of(
        {qint32(1), Variant(), Date::fromFields(2001, 1, 1), text("x"), qint64(5), QColor(Qt::red)});

    const PlistValue mapped = CorePreferences::ValueAsCFTVX(Variant(array));

    ASSERT_EQ(mapped.type(), PLIST_ARRAY);
    ASSERT_EQ(mapped.count(), 2);
    EXPECT_EQ(mapped.item(0).toInteger(), 1);
    EXPECT_EQ(mapped.item(1).toString(), "x");
}

TEST(ValueAsCFTest, ScalarsRoundTripWithTheirKindOrHaveNoForm)
{
    struct Case
    {
        const char* what;
        Variant value;
        // An empty optional is not the same as an optional holding an empty variant; only the
        // former marks a row whose mapping must be null.
        std::optional<Variant> comesBack; // none: no property-list form
    };
    // The single 1.5f is the one row that returns as another kind, a double. The memory block is
    // given its length of 3 because its first byte is zero and would end a C string at once.
    const Case cases[] = {
        {"true", true, Variant(true)},
        {"false", false, Variant(false)},
        {"32-bit integer", qint32(-42), Variant(qint32(-42))},
        {"double", 0.1, Variant(0.1)},
        {"single", 1.5f, Variant(1.5)},
        {"text", text("Grüße"), text("Grüße")},
        {"memory block", MemoryBlock("\x00\x01\xff", 3), Variant(MemoryBlock("\x00\x01\xff", 3))},
        {"empty memory block", MemoryBlock(), Variant(MemoryBlock())},
        {"nothing", Variant(), std::nullopt},
        {"date", Date::fromFields(2001, 1, 1), std::nullopt},
        {"64-bit integer", qint64(1) << 40, std::nullopt},
        {"currency", Currency{12345}, std::nullopt},
        {"colour", QColor(Qt::blue), std::nullopt},
        {"file reference", FolderItem(QStringLiteral("/tmp")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlistValue mapped = CorePreferences::ValueAsCFTVX(c.value);
        // A value without a form has nothing to convert back, so the row ends here and the
        // optional is not dereferenced below.
        if (!c.comesBack) {
            EXPECT_TRUE(mapped.isNull());
            continue;
        }
        ASSERT_FALSE(mapped.isNull());
        const Variant back = CorePreferences::ValueAsFrameworkTVX(mapped);
        // The kind is compared on its own, so a value that changed kind fails here however
        // equality treats mixed kinds.
        EXPECT_EQ(back.kind(), c.comesBack->kind());
        EXPECT_EQ(back, *c.comesBack);
    }
}

// An empty container is a value in its own right: the empty inner array still fills slot 1, unlike
// a variant of nothing, which would be dropped and shift the dictionary to that index.
TEST(ValueAsCFTest, NestedArraysAndDictionariesKeepTheirNestingBothWays)
{
    DictionaryPtr inner = Dictionary::make();
    inner->setValue(text("depth"), qint32(2));
    const ArrayPtr nested =
        VariantArray::of({VariantArray::of({qint32(1), qint32(2)}), VariantArray::of({}), Variant(inner)});

    const PlistValue mapped = CorePreferences::ValueAsCFTVX(Variant(nested));
    ASSERT_EQ(mapped.count(), 3);
    EXPECT_EQ(mapped.item(0).type(), PLIST_ARRAY);
    EXPECT_EQ(mapped.item(0).count(), 2);
    EXPECT_EQ(mapped.item(1).count(), 0);
    EXPECT_EQ(mapped.item(2).entry("depth").toInteger(), 2);

    const Variant back = CorePreferences::ValueAsFrameworkTVX(mapped);
    ASSERT_NE(back.as<ArrayPtr>(), nullptr);
    // The reference points into the array that back holds, so back has to stay alive while items
    // is used.
    const QList<Variant>& items = (*back.as<ArrayPtr>())->items;
    ASSERT_EQ(items.size(), 3);
    ASSERT_NE(items[0].as<ArrayPtr>(), nullptr);
    EXPECT_EQ((*items[0].as<ArrayPtr>())->items, QList<Variant>({qint32(1), qint32(2)}));
    ASSERT_TRUE(items[2].isDictionary());
    EXPECT_EQ((*items[2].as<DictionaryPtr>())->value(text("depth")), Variant(qint32(2)));
}

// The mapping has to end although the input never does. The two containers differ at the point of
// recurrence: the dictionary loses its "self" key, while the array keeps a second slot that counts
// no items.
TEST(ValueAsCFTest, AContainerThatHoldsItselfIsLeftOutWhereItRecurs)
{
    DictionaryPtr loop = Dictionary::make();
    loop->setValue(text("name"), text("loop"));
    loop->setValue(text("self"), Variant(loop));
    const ArrayPtr array = VariantArray::of({qint32(1)});
    // The array can only be added to itself once it exists, hence the separate append after
    // construction.
    array->items.append(Variant(array));

    const PlistValue dictionary = CorePreferences::ValueAsCFTVX(Variant(loop));
    EXPECT_EQ(dictionary.keys(), QStringList({"name"}));
    const PlistValue list = CorePreferences::ValueAsCFTVX(Variant(array));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1).count(), 0);

    // Break the cycles so the shared pointers can be freed.
    loop->clear();
    array->items.clear();
}

TEST(ValueAsFrameworkTest, IntegersStayIntegersAndRealsStayReals)
{
    EXPECT_EQ(CorePreferences::ValueAsFrameworkTVX(PlistValue::integer(5)), Variant(qint32(5)));
    // A whole-numbered real must not turn into an integer: 5 stored as a real returns as the
    // double 5.0.
    EXPECT_EQ(CorePreferences::ValueAsFrameworkTVX(PlistValue::real(5)), Variant(5.0));
    // Outside the 32-bit range an integer saturates rather than wrapping round.
    EXPECT_EQ(CorePreferences::ValueAsFrameworkTVX(PlistValue::integer(qint64(1) << 40)),
              Variant(std::numeric_limits<qint32>::max()));
    // The low 32 bits of 2^40 are all zero, so simple truncation would give 0 for either sign.
    // Saturation gives 2147483647 above and -2147483648 here.
    EXPECT_EQ(CorePreferences::ValueAsFrameworkTVX(PlistValue::integer(-(qint64(1) << 40))),
              Variant(std::numeric_limits<qint32>::min()));
    EXPECT_TRUE(CorePreferences::ValueAsFrameworkTVX(PlistValue()).isNothing());
}

// On the way back an unmappable node must not shift its neighbours, so "last" stays at index 2 and
// the "uid" key remains present with nothing as its value.
TEST(ValueAsFrameworkTest, AKindWithoutAFormStaysInPlaceAsNothingAndIsLogged)
{
    // The uid nodes are made with libplist directly; uid is a kind that the mapping does not
    // convert.
    const PlistValue array = plistArray(
        {PlistValue::string("first"), PlistValue::adopt(plist_new_uid(3)), PlistValue::string("last")});
    PlistValue dictionary = PlistValue::dictionary();
    dictionary.setEntry("uid", PlistValue::adopt(plist_new_uid(4)));

    // Declared outside the lambda so that the results outlive the capture and can be checked after
    // it.
    Variant back;
    Variant backDictionary;
    const QByteArray log = captureStandardError([&] {
        back = CorePreferences::ValueAsFrameworkTVX(array);
        backDictionary = CorePreferences::ValueAsFrameworkTVX(dictionary);
    });

    ASSERT_NE(back.as<ArrayPtr>(), nullptr);
    const QList<Variant>& items = (*back.as<ArrayPtr>())->items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(textOf(items[0]), "first");
    EXPECT_TRUE(items[1].isNothing());
    EXPECT_EQ(textOf(items[2]), "last");
    ASSERT_TRUE(backDictionary.isDictionary());
    EXPECT_TRUE((*backDictionary.as<DictionaryPtr>())->hasKey(text("uid")));
    // The captured output is compared byte for byte, so it must hold one line per uid node and
    // nothing else. The wording is the same whether the node sat in an array or in a dictionary.
    EXPECT_EQ(log, QByteArray("krax-daror-editor: Unhandled FrameworkDictFromCFDict() of type: uid\n"
                              "krax-daror-editor: Unhandled FrameworkDictFromCFDict() of type: uid\n"));
}

// A variant that is no array gives an empty array rather than a null pointer, so callers can read
// items without a check.
TEST(ArrayValueTest, TypedArraysGiveVariantsInOrder)
{
    EXPECT_TRUE(UniversalExtension::ArrayValueTVX(Variant())->items.isEmpty());
    EXPECT_TRUE(UniversalExtension::ArrayValueTVX(text("not an array"))->items.isEmpty());

    const ArrayPtr colours = VariantArray::make(Variant::Kind::Color);
    colours->items = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
    const ArrayPtr result = UniversalExtension::ArrayValueTVX(Variant(colours));
    // This compares the pointers, the next line the contents: same colours, different array
    // object.
    EXPECT_NE(result, colours) << "a new array";
    EXPECT_EQ(result->items, colours->items);

    const ArrayPtr currency = VariantArray::make(Variant::Kind::Currency);
    currency->items = {Currency{1}};
    // The element kind matters too: the source holds one currency value, yet the result is empty.
    EXPECT_TRUE(UniversalExtension::ArrayValueTVX(Variant(currency))->items.isEmpty());
}

TEST(ArrayValueTest, ArraysOfObjectsKeepTheSameObjects)
{
    const DictionaryPtr first = Dictionary::make();
    const DictionaryPtr second = Dictionary::make();
    const ArrayPtr dictionaries =
        VariantArray::make(Variant::Kind::Object, VariantArray::ElementClass::Dictionary);
    // The middle slot holds a null dictionary pointer, which is expected to come out equal to an
    // empty variant at index 1.
    dictionaries->items = {Variant(first), Variant(DictionaryPtr()), Variant(second)};
    EXPECT_EQ(UniversalExtension::ArrayValueTVX(Variant(dictionaries))->items,
              QList<Variant>({Variant(first), Variant(), Variant(second)}))
        << "an empty slot keeps its index";

    // Objects of another class: the array of variants that the first one holds.
    const ArrayPtr others = VariantArray::make(Variant::Kind::Object, VariantArray::ElementClass::Other);
    others->items = {Variant(VariantArray::of({text("inside")}))};
    // One level is unwrapped: the result holds the text itself, not the array around it. With no
    // first object to look into, the result below is empty.
    EXPECT_EQ(UniversalExtension::ArrayValueTVX(Variant(others))->items, QList<Variant>({text("inside")}));
    others->items.clear();
    EXPECT_TRUE(UniversalExtension::ArrayValueTVX(Variant(others))->items.isEmpty());
}

TEST(ToCFArrayTest, OnlyXmlWhoseRootIsAnArrayGivesAnArray)
{
    const QByteArray arrayXml = plistArray({PlistValue::integer(1), PlistValue::string("two")}).toXml();
    const PlistValue parsed = UniversalExtension::ToCFArrayTVX(Text(arrayXml));
    ASSERT_EQ(parsed.type(), PLIST_ARRAY);
    EXPECT_EQ(parsed.item(1).toString(), "two");

    // Both this document and the next are well-formed property lists, so it is the kind of the
    // root that turns them down, not a parse error.
    EXPECT_TRUE(UniversalExtension::ToCFArrayTVX(Text(PlistValue::dictionary().toXml())).isNull());
    EXPECT_TRUE(UniversalExtension::ToCFArrayTVX(Text(PlistValue::string("x").toXml())).isNull());
    EXPECT_TRUE(UniversalExtension::ToCFArrayTVX(Text("not a property list")).isNull());
    EXPECT_TRUE(UniversalExtension::ToCFArrayTVX(Text()).isNull());
    // The binary form is no XML text.
    EXPECT_TRUE(
        UniversalExtension::ToCFArrayTVX(Text(krax::test::binaryPlist(plistArray({PlistValue::integer(1)}))))
            .isNull());
}

TEST(ToFrameworkDateTest, APropertyListDateKeepsItsMomentInAnyTimeZone)
{
    // 2001-01-01 12:30:45.9 GMT
    const PlistValue date = PlistValue::date(12 * 3600 + 30 * 60 + 45.9);
    // The signs in the Etc names run backwards: Etc/GMT-2 is two hours ahead of UTC and Etc/GMT+5
    // five hours behind.
    for (const char* zone : {"Etc/GMT-2", "Etc/GMT+5", "UTC"}) {
        SCOPED_TRACE(zone);
        const krax::test::ScopedTimeZone timeZone(zone);

        const std::optional<Date> result = CoreFoundationExtension::ToFrameworkDateTVX(date);

        ASSERT_TRUE(result);
        EXPECT_EQ(result->toUtc(), QDateTime(QDate(2001, 1, 1), QTime(12, 30, 45), Qt::UTC))
            << "the fraction is dropped";
        // A conversion through local time would read 14:30:45 in the first zone; the result has to
        // carry GMT fields and a zero offset in all three.
        EXPECT_EQ(result->sqlDateTime(), "2001-01-01 12:30:45");
        EXPECT_EQ(result->gmtOffset(), 0);
    }
}

TEST(ToFrameworkDateTest, ADateBefore2001ReadFromTheBinaryFormKeepsItsSecond)
{
    // 1.5 seconds before 2001 is 2000-12-31 23:59:58.5; the binary reader hands the
    // microseconds back without their sign.
    PlistValue root = PlistValue::dictionary();
    root.setEntry("when", PlistValue::date(-1.5));
    const PlistValue read = PlistValue::fromBytes(krax::test::binaryPlist(root));

    const std::optional<Date> result = CoreFoundationExtension::ToFrameworkDateTVX(read.entry("when"));

    ASSERT_TRUE(result);
    // The fraction is dropped towards the earlier second, so 58.5 becomes 58. Adding the unsigned
    // half second to -1 would give -0.5 and land on 23:59:59 instead.
    EXPECT_EQ(result->sqlDateTime(), "2000-12-31 23:59:58");
}

// A real is not taken as a count of seconds and a string is not parsed, even when it looks like a
// date; only a date node gives a result.
TEST(ToFrameworkDateTest, NoneAndOtherKindsGiveNoDate)
{
    EXPECT_FALSE(CoreFoundationExtension::ToFrameworkDateTVX(PlistValue()));
    EXPECT_FALSE(CoreFoundationExtension::ToFrameworkDateTVX(PlistValue::real(3)));
    EXPECT_FALSE(CoreFoundationExtension::ToFrameworkDateTVX(PlistValue::string("2001-01-01")));
}
