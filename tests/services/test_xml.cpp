/*
 * Checks reading attributes through XPath-like paths and adding elements that differ from a
 * default. The reading tests share one small document whose tag names carry prefixes, and they
 * start from the document, its root or a nested node. Failed lookups have to give an empty string,
 * so callers need no separate error path.
 */
#include "services/modXML.h"

#include <gtest/gtest.h>

namespace {
QDomDocument Selector()
{
    // Parsed without namespace processing, so a prefix is simply part of the tag name and needs no
    // declaration.
    QDomDocument doc;
    doc.setContent(QStringLiteral(
        "<Selector><s:Song title='One' artist='A'><m:Location path='/audio/a'/></s:Song>"
        "<s:Song title='Two'><pe:Location path='/audio/b'/></s:Song><l:Link title='L'/></Selector>"));
    return doc;
}
} // namespace

TEST(XML, AttributesOfNodesAndOfPaths)
{
    const QDomDocument doc = Selector();
    const QDomNode root = doc.documentElement();
    EXPECT_EQ(GetXMLAttribute(root.firstChild(), "title"), "One");
    EXPECT_EQ(GetXMLAttribute(root.firstChild(), "missing"), "");
    EXPECT_EQ(GetXMLAttribute(QDomNode(), "title"), "");

    struct Case {
        QString path, attribute, expected;
    };
    // Positions count from 1, and the first match wins when there are several. The pe:Location
    // case has to look past the first song, which has no such child. An absent node, an empty path
    // and a malformed path all give an empty text.
    const Case cases[] = {
        {"/Selector/s:Song", "title", "One"},
        {"/Selector/s:Song[2]", "title", "Two"},
        {"s:Song/m:Location", "path", "/audio/a"},
        {"s:Song/pe:Location", "path", "/audio/b"},
        {"//pe:Location", "path", "/audio/b"},
        {"/Selector/l:Link", "title", "L"},
        {"/Selector/t:Spot", "title", ""},
        {"s:Song[3]", "title", ""},
        {"", "title", ""},
        {"[broken", "title", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetXMLNodeAttribute(root, c.path, c.attribute), c.expected) << c.path.toStdString();
    EXPECT_EQ(modXML::SelectXMLNodes(doc, "/Selector/s:Song").size(), 2);
    EXPECT_EQ(GetXMLNodeAttribute(root.firstChild(), "m:Location", "path"), "/audio/a");
    // Climbs from m:Location to its song, then to Selector, and from there down to the second
    // song.
    EXPECT_EQ(GetXMLNodeAttribute(root.firstChild().firstChild(), "../../s:Song[2]", "title"), "Two");
}

TEST(XML, ElementsAddedOnlyWhenTheyDifferFromTheDefault)
{
    QDomDocument doc;
    QDomNode settings = doc.appendChild(doc.createElement("Settings"));
    settings.appendChild(doc.createElement("First"));
    EXPECT_TRUE(AddXMLElementIfNotDefault(doc, settings, "Collate", "0", "0").isNull());
    QDomElement added = AddXMLElementIfNotDefault(doc, settings, "Collate", "1", "0");
    ASSERT_FALSE(added.isNull());
    EXPECT_EQ(settings.lastChild().toElement().tagName(), "Collate");
    EXPECT_EQ(added.text(), "1");
    EXPECT_FALSE(AddXMLElementIfNotDefault(doc, settings, "Title", "abc", "ABC").isNull()) << "exact comparison";
    // An indent of -1 writes no whitespace, so the whole document can be compared. It also shows
    // that the call with the default value left no Collate behind.
    EXPECT_EQ(doc.toString(-1), "<Settings><First/><Collate>1</Collate><Title>abc</Title></Settings>");
}
