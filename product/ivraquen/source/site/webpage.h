// cWebpage: a static HTML5 page (title, language, styles, script functions, a tree of
// content items) and its content items. Texts are written as given, unescaped.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Ivra {

// Holds a static page in memory until write prints it to a stream. Styles and script functions are
// fixed at construction, while content is added afterwards through add_content, both on the page
// and on its divs. Items are shared pointers, so a caller can attach a div first and go on filling
// it, as long as that happens before write.
class cWebpage {
public:
    // The base of the content tree. A new kind of item implements write and ends its output with a
    // line end, as the ones below do, because the next item starts with its indent.
    class _Content {
    public:
        virtual ~_Content() = default;
        virtual void write(std::ostream& out, int depth) const = 0;
        static void write_indent(std::ostream& out, int depth);
    };
    using tContentPtr = std::shared_ptr<_Content>;

    // A leaf whose text goes out exactly as given, so it may carry markup of its own.
    class ContentText : public _Content {
    public:
        explicit ContentText(std::string text) : _text(std::move(text)) {}
        void write(std::ostream& out, int depth) const override;

    private:
        std::string _text;
    };

    // An element without attributes around at most one child; several children need a div as that
    // child.
    class ContentTag : public _Content {
    public:
        ContentTag(std::string tag, tContentPtr child) : _tag(std::move(tag)), _child(std::move(child)) {}
        void write(std::ostream& out, int depth) const override;

    private:
        std::string _tag;
        // May be null, which writes an empty element.
        tContentPtr _child;
    };

    class ContentDiv : public _Content {
    public:
        // An argument left empty omits its attribute, so a div made with no arguments is a plain
        // one.
        ContentDiv(std::string class_name = {}, std::string style = {}, std::string id = {}, std::string onclick = {})
            : _class(std::move(class_name)), _style(std::move(style)), _id(std::move(id)),
              _onclick(std::move(onclick)) {}
        void write(std::ostream& out, int depth) const override;
        // Returns the item under its own type rather than as _Content, so a div can be attached
        // and then filled in one go. The item must not be null, since write calls it unchecked.
        template <class T>
        std::shared_ptr<T> add_content(std::shared_ptr<T> item) {
            _children.push_back(item);
            return item;
        }

    private:
        std::string _class;
        std::string _style;
        std::string _id;
        std::string _onclick;
        // Written in the order in which they were added.
        std::vector<tContentPtr> _children;
    };

    // One value per property name, written in name order.
    struct Style {
        explicit Style(std::map<std::string, std::string> properties) : properties(std::move(properties)) {}
        std::map<std::string, std::string> properties;
    };
    // The body is placed between braces on a single line after the parameter list, so a line
    // comment in it would swallow the closing brace.
    struct Function {
        Function(std::vector<std::string> parameters, std::string body)
            : parameters(std::move(parameters)), body(std::move(body)) {}
        std::vector<std::string> parameters;
        std::string body;
    };
    using tStyles = std::map<std::string, std::shared_ptr<Style>>;
    using tFunctions = std::map<std::string, std::shared_ptr<Function>>;

    cWebpage(std::string title, tStyles styles, tFunctions functions, std::string language = "en")
        : _title(std::move(title)), _styles(std::move(styles)), _functions(std::move(functions)),
          _language(std::move(language)) {}
    virtual ~cWebpage() = default;

    // Works like the div's add_content, for the top level of the body.
    template <class T>
    std::shared_ptr<T> add_content(std::shared_ptr<T> item) {
        _body.push_back(item);
        return item;
    }
    virtual void write(std::ostream& out) const;

private:
    std::string _title;
    tStyles _styles;
    tFunctions _functions;
    std::string _language;
    std::vector<tContentPtr> _body;
};

}  // namespace Ivra
