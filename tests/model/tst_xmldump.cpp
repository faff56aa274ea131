// The XML dump of a node tree: layout, cut lists, and well-formed output
// whatever the names and texts of the tree hold.
#include "app/qzyvtestmain.h"
#include "fakelist.h"
#include "model/nodes/qzyvffxml.h"

#include <QBuffer>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

// With the default limit of 0, long lists are cut as in the first row of listCut_data.
QString dumpOf(QZYVffNode *node, uint32_t limit = 0)
{
    QString out;
    QTextStream stream(&out);
    node->dumpXml(stream, limit);
    stream.flush();
    return out;
}

// The bytes that a device receives, with a stream that starts out on
// Latin-1.
QByteArray dumpBytes(QZYVffNode *node, uint32_t limit = 0)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    // Latin-1 has no euro sign, so the bytes that writesUtf8 expects can only come out if dumpXml
    // itself puts the stream on UTF-8.
    stream.setCodec(QTextCodec::codecForName("ISO-8859-1"));
    node->dumpXml(stream, limit);
    // A text stream on a device holds its output back. Without the flush, data() would be read
    // before the last part has reached the buffer.
    stream.flush();
    return buffer.data();
}

// Element texts by element name; the parse error, when there is one.
struct Parsed {
    // Empty when the reader got to the end of the document. Check it first, since the lists below
    // are also filled, up to the bad spot, when the XML is broken.
    QString error;
    QStringList elements;
    // Character data of blanks and line ends alone is left out, so the indentation does not show
    // up here; neither would a value that holds nothing but blanks.
    QStringList texts;
    // Values in document order from all elements, so the indices of a nested list are mixed with
    // those of the list around it.
    QStringList indices;
    QStringList comments;
};

// atEnd() also turns true after a parse error, so the loop stops on broken input too, and what was
// read up to there is kept.
Parsed parse(const QByteArray &xml)
{
    Parsed p;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            p.elements << reader.name().toString();
            if (reader.attributes().hasAttribute(QStringLiteral("index")))
                p.indices << reader.attributes().value(QStringLiteral("index")).toString();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            p.texts << reader.text().toString();
        } else if (reader.isComment()) {
            p.comments << reader.text().toString();
        }
    }
    if (reader.hasError())
        p.error = reader.errorString();
    return p;
}

// A root with the value children named and filled as given, in a node "a".
struct ValuesTree {
    // Names and texts are paired by position, so texts needs at least as many entries as names.
    // The loaders capture both lists by value and so do not depend on the constructor's arguments
    // staying alive.
    ValuesTree(const QList<QByteArray> &names, const QStringList &texts)
        : root(3, [names, texts](LoaderFile *n) {
              n->ensureChild("a", 0, [names, texts](LoaderNode *a) {
                  for (int i = 0; i < names.size(); ++i)
                      a->setTextChild(names.at(i).constData(), texts.at(i), 0);
              });
          })
    {
        // The tests use the tree straight after construction, so the update is run here and not by
        // each of them.
        root.prepareUpdate();
    }
    LoaderFile root;
};

} // namespace

// Qt Test fills the table from the slot with the suffix _data and then runs the slot of the plain
// name once for each row. QFETCH finds a column by its name and type, so both must agree with the
// addColumn call.
class TestXmlDump : public QObject
{
    Q_OBJECT

private slots:
    void rootLayout();
    void subtreeHasNoDeclaration();
    void listCut_data();
    void listCut();
    void nestedListsIndent();
    void hostileTexts_data();
    void hostileTexts();
    void hostileNames_data();
    void hostileNames();
    void hostileListNameInComment();
    void writesUtf8();
    void fixtureForXmllint();
};

// Each level is indented by one blank: the root by none, "a" by one and "v" by two. A value stands
// on one line with its tags.
void TestXmlDump::rootLayout()
{
    ValuesTree tree({"v"}, {QStringLiteral("x")});
    QCOMPARE(dumpOf(&tree.root), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                                 "<ZYVFFL>\n"
                                                 " <a>\n"
                                                 "  <v>x</v>\n"
                                                 " </a>\n"
                                                 "</ZYVFFL>\n"));
}

// A node dumped alone keeps the indentation of its depth in the whole tree, so "a" still starts
// with one blank and "v" with two. Only the dump of the root writes the XML declaration.
void TestXmlDump::subtreeHasNoDeclaration()
{
    ValuesTree tree({"v"}, {QStringLiteral("x")});
    QZYVffNode *a = tree.root.childNode("a");
    QCOMPARE(dumpOf(a), QStringLiteral(" <a>\n  <v>x</v>\n </a>\n"));
    QCOMPARE(dumpOf(a->childNode("v")), QStringLiteral("  <v>x</v>\n"));
}

// A cut list keeps half of the limit, rounded down, at each end. Limit 9 gives 4 + 4 of 20 items
// and leaves out 12; limit 12 gives 6 + 6 and leaves out 8. A list no longer than the limit stays
// whole, and then the expected comment is empty.
void TestXmlDump::listCut_data()
{
    QTest::addColumn<int>("items");
    // Qt Test checks the type of each value in a row against its column, hence the u suffix on the
    // limits.
    QTest::addColumn<uint>("limit");
    QTest::addColumn<QString>("indices");
    QTest::addColumn<QString>("comment");

    const QString head = QStringLiteral("0,1,2,3");
    const QString tail = QStringLiteral("16,17,18,19");
    QStringList all;
    for (int i = 0; i < 20; ++i)
        all << QString::number(i);
    const QString cut = QStringLiteral("... left out 12 out of 20 <glyphs> nodes ...");
    QTest::newRow("20 items, limit 0 counts as 8") << 20 << 0u << head + ',' + tail << cut;
    QTest::newRow("20 items, limit 9 keeps 4 + 4") << 20 << 9u << head + ',' + tail << cut;
    QTest::newRow("20 items, limit 20 keeps all") << 20 << 20u << all.join(',') << QString();
    QTest::newRow("20 items, limit 12")
        << 20 << 12u << QStringLiteral("0,1,2,3,4,5,14,15,16,17,18,19")
        << QStringLiteral("... left out 8 out of 20 <glyphs> nodes ...");
    QTest::newRow("5 items, limit 0") << 5 << 0u << QStringLiteral("0,1,2,3,4") << QString();
    QTest::newRow("empty list writes nothing") << 0 << 0u << QString() << QString();
}

void TestXmlDump::listCut()
{
    QFETCH(int, items);
    QFETCH(uint, limit);
    QFETCH(QString, indices);
    QFETCH(QString, comment);

    QList<int32_t> values;
    // Values from 100 up never equal an index in these rows, so a dump that wrote the value as the
    // index would fail.
    for (int i = 0; i < items; ++i)
        values << 100 + i;
    auto root = fontTree(values);
    FakeList *glyphs = glyphsOf(root.get());
    // Puts the list on its last item before the dump; otherwise the check at the end, that no item
    // is current, would prove nothing. For an empty list the index is -1 and the call must return
    // false.
    QVERIFY(QZYVffList::selectItem(glyphs, items ? items - 1 : -1) == (items > 0));

    const QString xml = dumpOf(root.get(), limit);
    const Parsed p = parse(xml.toUtf8());
    QCOMPARE(p.error, QString());
    QCOMPARE(p.indices.join(','), indices);
    if (comment.isEmpty()) {
        QVERIFY(p.comments.isEmpty());
    } else {
        QCOMPARE(p.comments.size(), 1);
        // The reader gives the comment without its delimiters, so the text starts with the blank
        // after the opening mark.
        QCOMPARE(p.comments.at(0),
                 QStringLiteral(" ...\n.\n.\n.\n") + comment + QStringLiteral("\n.\n.\n.\n ..."));
        // The comment stands between the last head item and the first tail item.
        const int at = xml.indexOf(QStringLiteral("<!--"));
        // lastIndexOf searches backwards from the comment, indexOf forwards. The closing quote in
        // the pattern keeps index 13 from passing as 3.
        QVERIFY(xml.lastIndexOf(QStringLiteral("index=\"3\""), at) > 0);
        QVERIFY(xml.indexOf(QStringLiteral("index=\""), at) > at);
    }
    // An empty list leaves no trace, not even an empty element.
    if (items == 0)
        QVERIFY(!xml.contains(QStringLiteral("glyphs")));
    // The dump walks the list: no current item remains.
    QVERIFY(!glyphs->hasCurrentItem());
    QVERIFY(!glyphs->loaded);
}

// Looks at the second item. Its children stand one level deeper than the item, and the nested list
// "b" counts its own items from 0 again.
void TestXmlDump::nestedListsIndent()
{
    auto root = fontTree({7, 8});
    FakeList *glyphs = glyphsOf(root.get());
    glyphs->withSublist = true;
    const QString xml = dumpOf(root.get());
    QVERIFY(xml.contains(QStringLiteral(" <glyphs index=\"1\">\n  <value>8</value>\n"
                                        "  <info>\n   <name>item1</name>\n  </info>\n"
                                        "  <b index=\"0\">\n   <value>1</value>\n")));
    QCOMPARE(parse(xml.toUtf8()).error, QString());
}

// "written" is the raw text between the tags, "readBack" what an XML parser makes of it. The
// parser returns the original text except where XML 1.0 cannot hold a character; there U+FFFD
// takes its place.
void TestXmlDump::hostileTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("markup") << QStringLiteral("a<b & c") << QStringLiteral("a&lt;b &amp; c")
                            << QStringLiteral("a<b & c");
    // XML does not allow ]]> in character data, so the > is escaped. Quotes need no escape outside
    // attributes.
    QTest::newRow("end of a CDATA section")
        << QStringLiteral("]]>\"'") << QStringLiteral("]]&gt;\"'") << QStringLiteral("]]>\"'");
    // An ampersand is escaped even where it seems to start an entity. Left alone, &#0; would be a
    // reference to a character that XML forbids.
    QTest::newRow("entity look-alike")
        << QStringLiteral("&amp;&#0;") << QStringLiteral("&amp;amp;&amp;#0;")
        << QStringLiteral("&amp;&#0;");
    // The literals are split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be one character. 0x7F is allowed in XML 1.0 and stays.
    QTest::newRow("control characters")
        << QString::fromUtf8("a\x01" "b\x1f" "c\x7f")
        << QString::fromUtf8("a\xef\xbf\xbd" "b\xef\xbf\xbd" "c\x7f")
        << QString::fromUtf8("a\xef\xbf\xbd" "b\xef\xbf\xbd" "c\x7f");
    // A string of length one that holds the character 0, not an empty string.
    QTest::newRow("NUL") << QString(QChar(0)) << QString(QChar(0xFFFD)) << QString(QChar(0xFFFD));
    // Replacement goes one for one, so three bad units give three U+FFFD. The 0xD800 is followed
    // by 0xFFFF, which is no low surrogate.
    QTest::newRow("non-characters and a lone surrogate")
        << (QString(QChar(0xFFFE)) + QChar(0xD800) + QChar(0xFFFF))
        << QString(3, QChar(0xFFFD)) << QString(3, QChar(0xFFFD));
    // One code point, but two QChars. Judging each QChar alone would replace both halves.
    QTest::newRow("surrogate pair kept")
        << QString::fromUtf8("\xf0\x9f\x98\x80") << QString::fromUtf8("\xf0\x9f\x98\x80")
        << QString::fromUtf8("\xf0\x9f\x98\x80");
    // Parsers turn a literal \r\n into \n, so the \r has to be written as a character reference to
    // survive.
    QTest::newRow("carriage return kept") << QStringLiteral("a\r\nb") << QStringLiteral("a&#13;\nb")
                                          << QStringLiteral("a\r\nb");
}

// The same tree is dumped twice: as a string to compare the exact escapes, and as bytes for the
// parser. The list of texts must have exactly one entry, so stray text elsewhere fails as well.
void TestXmlDump::hostileTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(QString, readBack);
    ValuesTree tree({"v"}, {text});
    const QString xml = dumpOf(&tree.root);
    QVERIFY2(xml.contains(QStringLiteral("<v>") + written + QStringLiteral("</v>")),
             qPrintable(xml));
    const Parsed p = parse(dumpBytes(&tree.root));
    QCOMPARE(p.error, QString());
    QCOMPARE(p.texts, QStringList{readBack});
}

// Each byte that a name cannot hold becomes one underscore. A digit or dash is fine inside a name
// but not at its start, so there an underscore is put in front: "1st" gives "_1st", while "!--"
// gives "_--" because the "!" itself was replaced.
void TestXmlDump::hostileNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("element");

    QTest::newRow("plain") << QByteArray("FontName") << QStringLiteral("FontName");
    QTest::newRow("name characters") << QByteArray("a-b.c_9") << QStringLiteral("a-b.c_9");
    QTest::newRow("blank and markup") << QByteArray("a b<c>&\"") << QStringLiteral("a_b_c___");
    QTest::newRow("leading digit") << QByteArray("1st") << QStringLiteral("_1st");
    QTest::newRow("leading dash") << QByteArray("-x") << QStringLiteral("_-x");
    // A colon would make x a namespace prefix, and the reader reports an undeclared prefix as an
    // error.
    QTest::newRow("colon") << QByteArray("x:y") << QStringLiteral("x_y");
    QTest::newRow("eight-bit and control bytes")
        << QByteArray("\xe9\x01z") << QStringLiteral("__z");
    QTest::newRow("comment opener") << QByteArray("!--") << QStringLiteral("_--");
}

void TestXmlDump::hostileNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, element);
    ValuesTree tree({name}, {QStringLiteral("t")});
    const Parsed p = parse(dumpBytes(&tree.root));
    QCOMPARE(p.error, QString());
    QCOMPARE(p.elements, (QStringList{QStringLiteral("ZYVFFL"), QStringLiteral("a"), element}));
    QCOMPARE(p.texts, QStringList{QStringLiteral("t")});
}

// XML forbids two dashes in a row inside a comment, so the name is written there with a blank
// between them. The last dash can stay, because only one dash then stands before the ">".
void TestXmlDump::hostileListNameInComment()
{
    LoaderFile root(3, [](LoaderFile *n) {
        // The list is created only when the node has no child of that name, so a further run of
        // the loader keeps the first one and does not add a second.
        if (QZYVffNode *g = n->childNode("x--y-"))
            n->keepChild(g);
        else
            new FakeList(n, "x--y-", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    });
    root.prepareUpdate();
    const QByteArray xml = dumpBytes(&root);
    const Parsed p = parse(xml);
    QCOMPARE(p.error, QString());
    QCOMPARE(p.comments.size(), 1);
    QVERIFY(p.comments.at(0).contains(QStringLiteral("left out 2 out of 10 <x- -y-> nodes")));
    // Ten items under the default limit: 4 + 4 stay and 2 are left out.
    QCOMPARE(p.indices.size(), 8);
}

// The declaration names no encoding, which readers take as UTF-8, so the bytes have to be UTF-8
// whatever codec the stream came with.
void TestXmlDump::writesUtf8()
{
    const QString text = QString::fromUtf8("\xc3\xa9\xe2\x82\xac");  // e acute, euro sign
    ValuesTree tree({"v"}, {text});
    const QByteArray xml = dumpBytes(&tree.root);
    QVERIFY(xml.startsWith("<?xml version=\"1.0\"?>\n"));
    QVERIFY(xml.contains("<v>\xc3\xa9\xe2\x82\xac</v>"));
    QCOMPARE(parse(xml).texts, QStringList{text});
}

// Dumps a tree with hostile names and texts and a cut list to the file that
// the next test step checks with xmllint.
void TestXmlDump::fixtureForXmllint()
{
    LoaderFile root(3, [](LoaderFile *n) {
        n->ensureChild("head", 0, [](LoaderNode *h) {
            h->setTextChild("FullName", QStringLiteral("a<b & c > d \"q\""), 0);
            h->setTextChild("1 bad:name", QString::fromUtf8("\x01\x02 --> -- \xc3\xa9"), 0);
            h->setTextChild("\x7f", QString(QChar(0xFFFF)) + QChar(0xDC00), 0);
            h->setIntegerChild("n", QZYVValidator::Int16, -12, false, 0);
        });
        // Twelve items exceed the default cut of eight, so the dump also holds a comment with this
        // name and its two dashes.
        if (QZYVffNode *g = n->childNode("glyphs--"))
            n->keepChild(g);
        else
            new FakeList(n, "glyphs--", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    });
    root.prepareUpdate();
    const QByteArray xml = dumpBytes(&root);
    // A failed comparison returns from the slot, so a dump that does not parse never reaches the
    // file.
    QCOMPARE(parse(xml).error, QString());
    QFile out(QStringLiteral(GW_XML_DUMP_FILE));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(xml), qint64(xml.size()));
}

GW_QZYV_TEST_MAIN(TestXmlDump)
#include "tst_xmldump.moc"
