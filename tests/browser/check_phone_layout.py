#!/usr/bin/env python3
"""Shows tallyhawk's pages with the style sheet that ships (cli/tallyhawk.css) in headless
Chromium as a phone and checks that a player can read them.

usage: check_phone_layout.py TALLYHAWK STYLE_SHEET

A zone with long pilot and squad names is written out twice, both times with
StyleSheet=tallyhawk.css: with Viewport=1, and without it. On the phone screen, in the light and
the dark scheme, every table cell of the pages written with Viewport=1 must show text at least
MIN_TEXT_PX high as the screen shows it, every table must fit the screen's width without the
page scrolling sideways, a heading inside an anchor the page leaves open must keep the text's
colour rather than the links', and text and links must stand out from the background. The pages
written without Viewport=1 must fail the text size check (a phone shrinks them to fit a desktop's
width): otherwise the check could not tell a readable page from an unreadable one.
Exit status 0 when all holds, 1 when something does not, 77 when Chromium is not installed.
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import devtools
from check_pages import pilot, score, squad

MIN_TEXT_PX = 12
MIN_CONTRAST = 4.5
PAGES = ("Wins3.html", "PilotStats3.html", "Usage.html")

# Names that fill the 32-byte fields, with and without blanks, beside ordinary ones.
PILOT_NAMES = [b"Lord Tanthyelqu Zenfi of Pipard", b"xXVexgalgalShabergalNoxstoWyel6", b"Mr.Pipard",
               b"Kali<3", b"Dr Thyberqu3844", b"Urjinsha_Rix"]
SQUAD_NAMES = [b"Knights of the Grey Fleet Kapip", b"PipardberGalnoxstoWyelTanthyelq", b"Hawks"]

# Measures what a phone shows: sizes in the screen's own pixels (the page's CSS pixels times the
# zoom the phone chose), colours as computed.
MEASURE = """(() => {
  const scale = window.visualViewport.scale;
  const screenWidth = window.visualViewport.width * scale;
  const cells = [...document.querySelectorAll('td, th')];
  const tables = [...document.querySelectorAll('table')].map(t => {
    const box = t.getBoundingClientRect();
    return {left: box.left * scale, right: box.right * scale,
            clipped: t.scrollWidth > t.clientWidth + 1};
  });
  const headings = [...document.querySelectorAll('h1, h2, h3')]
    .filter(h => { const a = h.closest('a'); return a && !a.hasAttribute('href'); });
  const link = document.querySelector('a[href]');
  const colour = e => e ? getComputedStyle(e).color : null;
  let background = getComputedStyle(document.body).backgroundColor;
  if (background === 'rgba(0, 0, 0, 0)')
    background = getComputedStyle(document.documentElement).backgroundColor;
  return {
    screenWidth,
    smallestText: Math.min(...cells.map(c => parseFloat(getComputedStyle(c).fontSize) * scale)),
    tables,
    pageWidth: document.documentElement.scrollWidth * scale,
    text: colour(document.body), headings: headings.map(colour), link: colour(link),
    background,
  };
})()"""


def rgb(css):
    """The red, green and blue of a computed colour; a transparent one reads as white, what the
    browser shows behind it."""
    parts = css[css.index("(") + 1:css.index(")")].split(",")
    if len(parts) == 4 and float(parts[3]) == 0:
        return (255, 255, 255)
    return tuple(float(p) for p in parts[:3])


def contrast(one, other):
    def luminance(colour):
        channels = [c / 255 for c in rgb(colour)]
        linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    lighter, darker = sorted((luminance(one), luminance(other)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def write_zone(zone: Path, style_sheet: Path, viewport: bool):
    zone.mkdir()
    (zone / "user.dat").write_bytes(b"".join(
        pilot(i + 1, i % len(SQUAD_NAMES), n) for i, n in enumerate(PILOT_NAMES)))
    (zone / "squad.dat").write_bytes(b"".join(squad(i, n) for i, n in enumerate(SQUAD_NAMES)))
    (zone / "score.dat").write_bytes(
        b"".join(score(i, i + 1, 100 + i) for i in range(len(PILOT_NAMES))))
    settings = ("[General]\nMinKills=1\n[Squad]\nMinMembers=1\n"
                "[Output]\nHTML=1\nStyleSheet=tallyhawk.css\n")
    if viewport:
        settings += "Viewport=1\n"
    (zone / "tallyhawk.ini").write_text(settings)
    shutil.copy(style_sheet, zone / "tallyhawk.css")


def run(tallyhawk: Path, zone: Path):
    subprocess.run([str(tallyhawk), "-veryquiet"], cwd=zone, check=True, timeout=120)


def problems(m, scheme):
    """What keeps a player from reading a page, as measured."""
    found = []
    if m["smallestText"] < MIN_TEXT_PX:
        found.append(f"table text {m['smallestText']:.1f} px high on the screen")
    for i, table in enumerate(m["tables"]):
        if table["left"] < 0 or table["right"] > m["screenWidth"] + 1 or table["clipped"]:
            found.append(f"table {i + 1} spans {table['left']:.0f} to {table['right']:.0f} px"
                         f"{' and scrolls' if table['clipped'] else ''} on a screen "
                         f"{m['screenWidth']:.0f} px wide")
    if m["pageWidth"] > m["screenWidth"] + 1:
        found.append(f"the page is {m['pageWidth']:.0f} px wide on a screen "
                     f"{m['screenWidth']:.0f} px wide")
    for heading in set(m["headings"]):
        if heading != m["text"]:
            found.append(f"a heading inside an open anchor is {heading}, the text {m['text']}")
        if heading == m["link"]:
            found.append(f"a heading inside an open anchor has the links' colour {heading}")
    for what in ("text", "link"):
        if m[what] is not None and contrast(m[what], m["background"]) < MIN_CONTRAST:
            found.append(f"{what} {m[what]} on {m['background']} in the {scheme} scheme: "
                         f"contrast {contrast(m[what], m['background']):.1f}")
    dark_background = contrast(m["background"], "rgb(0, 0, 0)") < contrast(
        m["background"], "rgb(255, 255, 255)")
    if dark_background != (scheme == "dark"):
        found.append(f"background {m['background']} in the {scheme} scheme")
    return found


def main():
    if devtools.chromium() is None:
        print("chromium is not installed: the pages were not checked in a browser")
        return 77
    tallyhawk, style_sheet = (Path(a).resolve() for a in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as scratch, devtools.Browser() as browser:
        with_viewport, without = Path(scratch) / "viewport", Path(scratch) / "plain"
        write_zone(with_viewport, style_sheet, True)
        write_zone(without, style_sheet, False)
        run(tallyhawk, with_viewport)
        run(tallyhawk, without)
        for name in PAGES:
            for scheme in ("light", "dark"):
                session = browser.open((with_viewport / name).as_uri(), devtools.PHONE,
                                       dark=scheme == "dark")
                m = browser.evaluate(session, MEASURE)
                if name.startswith("PilotStats") and not m["headings"]:
                    failures.append(f"{name}: no heading inside an open anchor to look at")
                for problem in problems(m, scheme):
                    failures.append(f"{name} ({scheme}): {problem}")
                print(f"{name} ({scheme}): table text {m['smallestText']:.1f} px, "
                      f"page {m['pageWidth']:.0f} of {m['screenWidth']:.0f} px")
            session = browser.open((without / name).as_uri(), devtools.PHONE)
            m = browser.evaluate(session, MEASURE)
            print(f"{name} without Viewport: table text {m['smallestText']:.1f} px")
            if m["smallestText"] >= MIN_TEXT_PX:
                failures.append(f"{name} without Viewport: table text {m['smallestText']:.1f} px "
                                "high on the screen, so the check cannot tell what Viewport does")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
