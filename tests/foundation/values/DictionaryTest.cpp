/*
 * Checks an ordered dictionary and the variant values it uses for keys and contents. Entries can
 * be read by position or looked up by key, and the two must agree after replacements and removals.
 * Variants holding numbers or text compare by value, those holding shared objects by identity, and
 * this carries over to dictionary keys.
 */
#include "foundation/values/Dictionary.h"

#include "foundation/values/VariantArray.h"

#include <gtest/gtest.h>

using namespace krax::foundation;

TEST(DictionaryTest, KeepsKeysInTheOrderTheyWereFirstAdded)
{
    Dictionary dictionary;
    dictionary.setValue("zebra", 1);
    dictionary.setValue("apple", 2);
    dictionary.setValue(7, 3);
    dictionary.setValue("ZEBRA", 4); // the same key: replaced in place

    ASSERT_EQ(dictionary.count(), 3);
    EXPECT_EQ(dictionary.key(0), Variant("zebra"));
    EXPECT_EQ(dictionary.valueAt(0), Variant(4));
    EXPECT_EQ(dictionary.key(2), Variant(7));

    // Removal finds the key in another letter case as well; the second call finds nothing left and
    // reports false.
    EXPECT_TRUE(dictionary.remove("Zebra"));
    EXPECT_FALSE(dictionary.remove("zebra"));
    ASSERT_EQ(dictionary.count(), 2);
    EXPECT_EQ(dictionary.key(0), Variant("apple"));
    // With the first entry gone, key 7 has moved from position 2 to 1, and a lookup still using
    // the old position would miss it.
    EXPECT_EQ(dictionary.value(7), Variant(3)) << "the index must follow a removal";
}

TEST(DictionaryTest, KeysOfDifferentKindsStayApart)
{
    Dictionary dictionary;
    dictionary.setValue(1, "integer");
    dictionary.setValue("1", "text");
    dictionary.setValue(true, "boolean");
    // The integer 1, the text "1" and true stay three keys, although the number 1.0 below finds
    // the entry of the integer 1.
    EXPECT_EQ(dictionary.count(), 3);
    EXPECT_EQ(dictionary.value("1"), Variant("text"));
    EXPECT_EQ(dictionary.value(1.0), Variant("integer")) << "numbers compare by value";
    EXPECT_TRUE(dictionary.value("missing").isNothing());
    EXPECT_EQ(dictionary.lookup("missing", 5), Variant(5));
}

TEST(VariantTest, KindsAndSharedObjects)
{
    EXPECT_EQ(Variant().kind(), Variant::Kind::Nothing);
    EXPECT_EQ(Variant(qint32(1)).kind(), Variant::Kind::Int32);
    EXPECT_EQ(Variant(qint64(1)).kind(), Variant::Kind::Int64);
    EXPECT_EQ(Variant(1.5f).kind(), Variant::Kind::Single);
    EXPECT_EQ(Variant(QColor(Qt::red)).kind(), Variant::Kind::Color);
    EXPECT_EQ(Variant(MemoryBlock("x")).kind(), Variant::Kind::Object);
    EXPECT_EQ(Variant(FolderItem(QStringLiteral("/tmp"))).kind(), Variant::Kind::Object);
    EXPECT_EQ(Variant(VariantArray::make()).kind(), Variant::Kind::Array);
    EXPECT_TRUE(Variant(DictionaryPtr()).isNothing()) << "a null object is nothing";

    // Dictionaries are shared: a change through one variant shows through its copy.
    const DictionaryPtr inner = Dictionary::make();
    const Variant first(inner);
    const Variant second = first;
    (*first.as<DictionaryPtr>())->setValue("k", "v");
    EXPECT_EQ((*second.as<DictionaryPtr>())->value("k"), Variant("v"));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Variant(Dictionary::make())) << "dictionaries compare by identity";
}

TEST(VariantTest, AnyOtherObjectIsSharedAndReadBackOnlyAsItsOwnClass)
{
    // Two unrelated classes, so that reading back can be tried with the right and with a wrong
    // type.
    struct Point
    {
        int x = 0;
    };
    struct Other
    {};
    const auto point = std::make_shared<Point>();
    // The braces matter: with round ones the line would declare a function taking a parameter
    // named point.
    const Variant held{AnyObject(point)};
    EXPECT_EQ(held.kind(), Variant::Kind::Object);
    ASSERT_EQ(held.object<Point>(), point.get());
    EXPECT_EQ(held.object<Other>(), nullptr) << "not as another class";
    EXPECT_EQ(Variant("text").object<Point>(), nullptr);
    EXPECT_TRUE(Variant(AnyObject(std::shared_ptr<Point>())).isNothing()) << "a null object is nothing";

    const Variant copy = held;
    copy.object<Point>()->x = 5;
    EXPECT_EQ(point->x, 5) << "a copy holds the same object";
    EXPECT_EQ(copy, held);
    EXPECT_NE(held, Variant(AnyObject(std::make_shared<Point>()))) << "objects compare by identity";

    // As a dictionary key, by identity too.
    Dictionary dictionary;
    dictionary.setValue(held, "first");
    // A second Point is another object and so another key, whatever its contents.
    dictionary.setValue(Variant(AnyObject(std::make_shared<Point>())), "second");
    EXPECT_EQ(dictionary.count(), 2);
    EXPECT_EQ(dictionary.value(copy), Variant("first"));
}
