#!/usr/bin/python3
"""Builds the sentence set of the Pinyin sentence bench, mechanically.

Source: the simplified-Chinese message translations (zh_CN .mo files) of the
installed Debian packages. A translation is taken when it is all GB2312
hanzi and Chinese sentence marks (no Latin letters, digits or format
specifiers) with 6 to 40 hanzi; of those, every Nth in file-then-message
order is kept. Nothing is picked by hand.

Readings come from the Rime Pinyin dictionary (pinyin_simp.dict.yaml), the
same source as the shipped dictionary: the reading of the longest phrase that
matches at each point, else the character's most weighted reading. A clause
(text between marks) is cut into pieces of at most 7 syllables at those
phrase boundaries: the pieces a user types and commits one by one.

With --between, the messages halfway between those of the usual set: a
second set of the same kind, for checking a change on sentences it was not
measured on. With --text FILE, every sentence of a plain UTF-8 text instead
(Vim's Chinese tutor, /usr/share/vim/vim90/tutor/tutor.zh_cn.utf-8, makes a
third set of another kind).

Output, one sentence a line: pieces separated by TAB, each "汉字=pin yin".
"""
import glob
import re
import gettext
import sys

MO_GLOB = "/usr/share/locale/zh_CN/LC_MESSAGES/*.mo"
RIME = "/usr/share/rime-data/pinyin_simp.dict.yaml"
MARKS = set("，。、：；！？")
MAX_SYLLABLES = 7
WANTED = 300


def is_hanzi(ch):
    try:
        b = ch.encode("gb2312")
    except UnicodeEncodeError:
        return False
    return len(b) == 2 and b[0] >= 0xB0


def load_rime():
    phrases, chars = {}, {}
    body = False
    with open(RIME, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not body:
                body = line == "..."
                continue
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 2:
                continue
            text, reading = cols[0], cols[1]
            weight = int(cols[2]) if len(cols) > 2 and cols[2].isdigit() else 0
            table = chars if len(text) == 1 else phrases
            if text not in table or weight > table[text][1]:
                table[text] = (reading, weight)
    return phrases, chars


def candidates():
    for path in sorted(glob.glob(MO_GLOB)):
        try:
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except Exception:
            continue
        for key in sorted(catalog, key=str):
            text = catalog[key]
            if not isinstance(text, str):
                continue
            text = text.strip()
            if not text or not all(is_hanzi(c) or c in MARKS for c in text):
                continue
            hanzi = sum(1 for c in text if is_hanzi(c))
            if 6 <= hanzi <= 40 and is_hanzi(text[0]):
                yield text


def pieces(text, phrases, chars):
    out = []
    for clause in "".join(c if is_hanzi(c) else "|" for c in text).split("|"):
        words, i = [], 0
        while i < len(clause):
            for j in range(min(len(clause), i + 8), i, -1):
                w = clause[i:j]
                if j - i == 1:
                    if w not in chars:
                        return None
                    words.append((w, chars[w][0]))
                    break
                if w in phrases:
                    words.append((w, phrases[w][0]))
                    break
            i = j
        piece, syllables = "", []
        for w, reading in words:
            r = reading.split()
            if syllables and len(syllables) + len(r) > MAX_SYLLABLES:
                out.append((piece, syllables))
                piece, syllables = "", []
            piece += w
            syllables += r
        if piece:
            out.append((piece, syllables))
    return out


def text_sentences(path):
    """The sentences of a plain UTF-8 text: split at sentence ends and line
    ends, each stretch of hanzi and Chinese marks of 6 to 40 hanzi."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for sentence in re.split(r"[。！？\n]", text):
        for run in re.findall(r"[\u4e00-\u9fff，、：；]+", sentence):
            hanzi = sum(1 for c in run if is_hanzi(c))
            if 6 <= hanzi <= 40 and is_hanzi(run[0]) and all(is_hanzi(c) or c in MARKS for c in run):
                yield run


def main():
    # "--between": the messages halfway between those of the usual set, a
    # second set of the same kind for checking that a change helps beyond
    # the sentences it was measured on. "--text FILE": every sentence of
    # an open text instead (such as Vim's Chinese tutor), a set of another
    # kind.
    args = sys.argv[1:]
    between = "--between" in args
    phrases, chars = load_rime()
    if "--text" in args and args.index("--text") + 1 < len(args):
        found = list(dict.fromkeys(text_sentences(args[args.index("--text") + 1])))
        step = 1
    else:
        found = list(dict.fromkeys(candidates()))
        step = max(1, len(found) // WANTED)
    kept = 0
    for text in found[step // 2 if between else 0::step]:
        p = pieces(text, phrases, chars)
        if not p or any(len(s) > MAX_SYLLABLES for _, s in p):
            continue
        print("\t".join(h + "=" + " ".join(s) for h, s in p))
        kept += 1
    print(f"{kept} sentences of {len(found)} found, every {step}th", file=sys.stderr)


if __name__ == "__main__":
    main()
