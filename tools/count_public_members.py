#!/usr/bin/env python3
"""Counts the public members a class declares in a header: member functions (constructors, the destructor and
signals included) and data members (each name of a declaration such as `QTimer Timer1, Timer2;` counted). Friend
declarations, nested types, Q_OBJECT and what moc adds are not counted; public base classes are not looked into.

    tools/count_public_members.py shell/mainwindow.h MainWindow
"""

import re
import sys


def class_body(text, name):
    start = re.search(r"\bclass\s+" + re.escape(name) + r"\b[^;{]*\{", text)
    if not start:
        sys.exit(f"class {name} not found")
    depth, i = 1, start.end()
    while depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[start.end():i - 1]


def strip_comments(text):
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r"/\*.*?\*/", "", text, flags=re.S)


def count(body):
    functions, data = [], []
    access = "private"
    depth = 0
    statement = ""
    for token in re.split(r"([{};])", body):
        if depth == 0 and token not in "{};":
            # Access labels may stand anywhere among the declarations.
            while True:
                m = re.search(r"\b(public|protected|private|signals|Q_SIGNALS)\s*(slots)?\s*:(?!:)", token)
                if not m:
                    break
                access = "public" if m.group(1) in ("public", "signals", "Q_SIGNALS") else m.group(1)
                token = token[m.end():]
                statement = ""
        if token == "{":
            if depth == 0:
                statement += " {"
            depth += 1
            continue
        if token == "}":
            depth -= 1
            if depth == 0 and re.search(r"\)[^()]*\{$", statement.strip()):
                finish(statement, access, functions, data)
                statement = ""
            continue
        if token == ";":
            if depth == 0:
                finish(statement, access, functions, data)
                statement = ""
            continue
        if depth == 0:
            statement += token
    return functions, data


def finish(statement, access, functions, data):
    s = " ".join(statement.replace("Q_OBJECT", "").split())
    if access != "public" or not s or s.startswith(("friend ", "using ", "typedef ")):
        return
    if re.match(r"(struct|class|enum)\b", s) and "{" in s:
        return  # a nested type
    # Template arguments, such as those of std::function<void()>, say nothing about what is declared.
    while re.search(r"<[^<>]*>", s):
        s = re.sub(r"<[^<>]*>", "", s)
    m = re.match(r"([^(=]*?)(~?\w+)\s*\(", s)
    if m and "(" in s.split("=")[0].split("{")[0]:
        functions.append(m.group(2))
        return
    # Data: every declarator of the statement.
    s = re.sub(r"\{[^{}]*\}?", "", s)
    parts = [p.split("=")[0].strip() for p in s.split(",")]
    for p in parts:
        names = re.findall(r"(\w+)\s*$", p)
        if names:
            data.append(names[0])


def main():
    path, name = sys.argv[1], sys.argv[2]
    functions, data = count(class_body(strip_comments(open(path, encoding="utf-8").read()), name))
    print(f"{name}: {len(functions) + len(data)} public members ({len(functions)} member functions, "
          f"{len(data)} data members)")
    if "-v" in sys.argv:
        print("functions:", " ".join(functions))
        print("data:", " ".join(data))


if __name__ == "__main__":
    main()
