#!/usr/bin/env python3
"""Lists string literals in QML files that are shown to the user without going through qsTr().

Usage: untranslated_qml_texts.py FOLDER_OR_FILE...

A text is a string literal with a letter in it, given to a property that shows text (text, title,
placeholderText, label, message, footer, Accessible.name, ToolTip.text, any property whose name
ends in Text, Title, Label or Message, ...) outside qsTr()/qsTrId()/qsTranslate()/QT_TR_NOOP().
Literals compared with ===/!==, passed to a date or number formatter, or listed in ALLOWED are not
texts. Prints FILE:LINE: "literal" for each and exits 1 when there is any.
"""
import pathlib
import re
import sys

TEXT_PROPERTIES = {
    "text", "title", "placeholderText", "label", "message", "footer", "header", "subtitle",
    "displayText", "tooltip", "description", "Accessible.name", "Accessible.description", "ToolTip.text",
}
TEXT_SUFFIXES = ("Text", "Title", "Label", "Message")
# Literals that are not words of the interface: the product's name and a sample server address.
ALLOWED = {"Dayloom", "cloud.example.org"}

TRANSLATED_CALL = re.compile(
    r'\b(?:qsTr|qsTrId|qsTranslate|QT_TR_NOOP|QT_TRANSLATE_NOOP|QT_TRID_NOOP)\s*\('
    r'(?:[^()"\']|"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\')*\)')
FORMAT_CALL = re.compile(
    r'\b(?:formatDate|formatTime|formatDateTime|toLocaleString|toLocaleDateString|toLocaleTimeString|toString)\s*\('
    r'(?:[^()"\']|"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\')*\)')
COMPARED = re.compile(r'(?:===|!==|==|!=)\s*("(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\')'
                      r'|("(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\')\s*(?:===|!==|==|!=)')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"|\'((?:[^\'\\]|\\.)*)\'')
PROPERTY = re.compile(r'(?:^|[{;,\s])((?:[A-Za-z_]\w*\.)?[A-Za-z_]\w*)\s*:(?!:)')
DIALOG_NAME = re.compile(r'\bDialogName\s*\{[^}]*\bname\s*:')
CONTINUES_AFTER = ("?", ":", "+", "(", ",", "&&", "||")
CONTINUES_BEFORE = ("?", ":", "+", "&&", "||", ".")


def is_text_property(name):
    return name in TEXT_PROPERTIES or name.endswith(TEXT_SUFFIXES)


def without_comment(line):
    """The line up to a // that is not inside a string literal."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def statements(lines):
    """(line number, text) with expressions that go on over the next lines joined."""
    code = [without_comment(l).rstrip() for l in lines]
    i = 0
    while i < len(code):
        start, text = i + 1, code[i]
        while i + 1 < len(code) and text.strip() and (
                text.endswith(CONTINUES_AFTER) or code[i + 1].strip().startswith(CONTINUES_BEFORE)):
            i += 1
            text += " " + code[i].strip()
        yield start, text
        i += 1


def texts_in(expression):
    expression = TRANSLATED_CALL.sub("0", expression)
    expression = FORMAT_CALL.sub("0", expression)
    expression = COMPARED.sub("0", expression)
    for match in LITERAL.finditer(expression):
        literal = match.group(1) if match.group(1) is not None else match.group(2)
        letters = re.sub(r"\\u[0-9A-Fa-f]{4}|\\.", "", literal)
        if re.search(r"[A-Za-z]", letters) and literal not in ALLOWED:
            yield literal


def untranslated(path):
    lines = pathlib.Path(path).read_text(encoding="utf-8").split("\n")
    for number, text in statements(lines):
        if text.lstrip().startswith("import "):
            continue
        matches = list(PROPERTY.finditer(text))
        for k, match in enumerate(matches):
            name = match.group(1).removeprefix("property string ").split()[-1]
            end = matches[k + 1].start() if k + 1 < len(matches) else len(text)
            expression = text[match.end():end]
            named_dialog = name == "name" and DIALOG_NAME.search(text[:match.end()])
            if is_text_property(name) or named_dialog:
                for literal in texts_in(expression):
                    yield number, literal


def qml_files(arguments):
    for argument in arguments:
        path = pathlib.Path(argument)
        yield from sorted(path.rglob("*.qml")) if path.is_dir() else [path]


def main(arguments):
    if not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    found = 0
    for path in qml_files(arguments):
        for number, literal in untranslated(path):
            print(f'{path}:{number}: "{literal}" is shown without qsTr()')
            found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
