// The small XML path reader every settings and list file goes through: any document and any
// path (both from the input) select nodes in document order without harm, the first of them
// is the single selection, and attributes read as text.
#include "fuzz/FuzzSupport.h"

#include "services/modXML.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString path = QString::fromStdString(in.ConsumeRandomLengthString(48));
    const QString attribute = QString::fromStdString(in.ConsumeRandomLengthString(12));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    QDomDocument doc;
    if (!doc.setContent(QByteArray(rest.data(), qsizetype(rest.size()))))
        return 0;
    const QList<QDomNode> nodes = modXML::SelectXMLNodes(doc, path);
    const QDomNode first = modXML::SelectXMLNode(doc, path);
    BF_FUZZ_CHECK(nodes.isEmpty() ? first.isNull() : first == nodes.first());
    for (const QDomNode& n : nodes) {
        (void)modXML::GetXMLAttribute(n, attribute);
        (void)modXML::SelectXMLNodes(n, QStringLiteral(".."));
    }
    (void)modXML::GetXMLNodeAttribute(doc, path, attribute);
    // A path from the document element down.
    const QDomElement root = doc.documentElement();
    if (!root.isNull()) {
        const QList<QDomNode> top = modXML::SelectXMLNodes(doc, QLatin1Char('/') + root.tagName());
        BF_FUZZ_CHECK(!top.isEmpty() && top.first() == root);
        QDomNode parent = root;
        (void)modXML::AddXMLElementIfNotDefault(doc, parent, QStringLiteral("fuzz"), path, QString());
    }
    return 0;
}
