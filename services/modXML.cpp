/*
 * Selects DOM nodes with a small path language and builds attribute reads on top of it.
 * SelectXMLNodes has parse split the path into steps, then runs apply once per step, feeding the
 * nodes found by one step into the next. Missing nodes, bad paths and absent attributes come back
 * as empty results, so calls can be chained without checks in between. AddXMLElementIfNotDefault
 * is the writing side and works apart from the paths.
 */
#include "services/modXML.h"

#include <QRegularExpression>
#include <QStringList>

namespace modXML {

namespace {

// One part of a path between slashes, as parse fills it and apply carries it out.
struct Step {
    bool descendants = false; // reached through "//"
    QString name;             // element name, "*", "." or ".."
    int position = 0;         // 1-based, 0 for all
};

// Returns false for a path it cannot read; steps may then hold the parts read so far, which the
// caller drops. "/a//b[2]" sets absolute and gives two steps: child a, then descendant b with
// position 2.
bool parse(const QString& path, bool* absolute, QList<Step>* steps)
{
    QString rest = path.trimmed();
    *absolute = rest.startsWith('/');
    bool descendants = false;
    if (rest.startsWith("//")) {
        descendants = true;
        rest = rest.mid(2);
    } else if (*absolute) {
        rest = rest.mid(1);
    }
    // Accepts a name and at most one number in brackets. Other predicates, such as "a[@id]", do
    // not match and make the whole path invalid.
    static const QRegularExpression stepForm(R"(^([^\[\]/]+)(?:\[(\d+)\])?$)");
    const QStringList parts = rest.split('/');
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty()) {
            // "a//b": the next step searches descendants.
            if (i == parts.size() - 1)
                return false;
            descendants = true;
            continue;
        }
        QRegularExpressionMatch m = stepForm.match(part);
        if (!m.hasMatch())
            return false;
        Step step;
        step.descendants = descendants;
        step.name = m.captured(1);
        step.position = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        if (step.position < 0)
            return false;
        steps->append(step);
        // The descendant mark holds for one step only; the next part starts as a plain child step
        // again.
        descendants = false;
    }
    return !steps->isEmpty() || *absolute;
}

bool nameMatches(const QDomNode& node, const QString& name)
{
    // The comparison is case-sensitive and includes any prefix, as in "x:item". Text and comment
    // nodes never match, not even "*".
    return node.isElement() && (name == "*" || node.nodeName() == name);
}

void collectDescendants(const QDomNode& from, const QString& name, QList<QDomNode>& out)
{
    for (QDomNode child = from.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Adding a child before going into it keeps the hits in document order. The starting node
        // itself is not tested.
        if (nameMatches(child, name))
            out.append(child);
        collectDescendants(child, name, out);
    }
}

QList<QDomNode> apply(const QList<QDomNode>& context, const Step& step)
{
    QList<QDomNode> result;
    for (const QDomNode& node : context) {
        QList<QDomNode> found;
        if (step.name == ".") {
            found.append(node);
        } else if (step.name == "..") {
            if (!node.parentNode().isNull())
                found.append(node.parentNode());
        } else if (step.descendants) {
            collectDescendants(node, step.name, found);
        } else {
            for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
                if (nameMatches(child, step.name))
                    found.append(child);
        }
        // The position counts within the hits of one context node, not across the merged result:
        // two lists of three items each give two nodes for "item[2]". For a descendant step it
        // counts through the node's whole subtree. A position beyond the hits adds nothing.
        if (step.position > 0) {
            if (step.position <= found.size())
                result.append(found[step.position - 1]);
        } else {
            result.append(found);
        }
    }
    return result;
}

} // namespace

QString GetXMLAttribute(const QDomNode& Node, const QString& Name)
{
    if (Node.isNull() || Name.isEmpty())
        return {};
    // A node that is not an element has no attributes, so the lookup finds nothing and the result
    // is empty.
    QDomNode attribute = Node.attributes().namedItem(Name);
    return attribute.isNull() ? QString() : attribute.nodeValue();
}

QList<QDomNode> SelectXMLNodes(const QDomNode& Node, const QString& XPath)
{
    if (Node.isNull())
        return {};
    bool absolute = false;
    QList<Step> steps;
    if (!parse(XPath, &absolute, &steps))
        return {};
    QDomNode start = absolute ? QDomNode(Node.ownerDocument()) : Node;
    // A document node is its own starting point, for absolute and relative paths alike.
    if (Node.isDocument())
        start = Node;
    if (start.isNull())
        return {};
    QList<QDomNode> context{start};
    for (const Step& step : steps) {
        // The result replaces the context, so the nodes left after the last step are the answer;
        // once it is empty, later steps could not find anything.
        context = apply(context, step);
        if (context.isEmpty())
            break;
    }
    return context;
}

QDomNode SelectXMLNode(const QDomNode& Node, const QString& XPath)
{
    QList<QDomNode> nodes = SelectXMLNodes(Node, XPath);
    return nodes.isEmpty() ? QDomNode() : nodes.first();
}

QString GetXMLNodeAttribute(const QDomNode& Node, const QString& XPath, const QString& Name)
{
    // When the path selects nothing, a null node is passed on, which GetXMLAttribute answers with
    // an empty string.
    return GetXMLAttribute(SelectXMLNode(Node, XPath), Name);
}

QDomElement AddXMLElementIfNotDefault(QDomDocument& Document, QDomNode& Parent, const QString& Name,
                                      const QString& Value, const QString& Default)
{
    // A left-out element stands for its default, so whoever reads the document back has to assume
    // the same default.
    if (Value == Default || Parent.isNull() || Name.isEmpty())
        return {};
    QDomElement element = Document.createElement(Name);
    // The value goes in as a text node, so characters such as "<" are escaped when the document is
    // written out.
    element.appendChild(Document.createTextNode(Value));
    Parent.appendChild(element);
    return element;
}

} // namespace modXML
