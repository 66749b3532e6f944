// The style and the script of dravik's HTML page, written into the page itself: it loads
// nothing. The page is usable as it loads: its figures, charts and the first page of the users'
// table are in it. The script reads the users' data only once the page is shown, or when it is
// first asked to sort, filter, page or print; it finds each column of the data by its name, and
// builds the table's rows as text (never as markup): sorted by any column, names as people sort
// them in the reader's language, filtered by a text, a page of rows at a time, and all of the
// rows chosen when the page is printed.
#pragma once

#include <string_view>

namespace vorn::html {

// Colours go through the custom properties on :root, so dark mode only redefines those; print sets
// its own black and white, as a dark palette may still be active then. A bar is nothing but a
// background, which browsers may drop on paper, hence print-color-adjust:exact. The track gives up
// 4.5em of its cell for what stands beside the bar, and min(26em,100%) keeps a chart from being
// wider than a narrow screen. The sort arrows hang on aria-sort, which the script sets, so the two
// must agree. In a raw string, \25B2 and \25BC reach CSS as its own escapes.
inline constexpr std::string_view pagestyle = R"css(
:root{color-scheme:light dark;--text:#111;--back:#fff;--line:#bbb;--bar:#1f4e79;--focus:#1f4e79}
@media (prefers-color-scheme:dark){:root{--text:#eee;--back:#121212;--line:#555;--bar:#8ab4e8;--focus:#8ab4e8}}
*{box-sizing:border-box}
body{font:15px/1.4 system-ui,sans-serif;margin:0 auto;max-width:72em;padding:1em;color:var(--text);background:var(--back)}
h1{font-size:1.6em;margin:.2em 0}h2{font-size:1.2em;margin:1.4em 0 .4em}
.figures{display:flex;flex-wrap:wrap;gap:.6em;margin:0;padding:0;list-style:none}
.figures li{border:1px solid var(--line);padding:.4em .8em}.figures b{display:block;font-size:1.4em}
.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(26em,100%),1fr));gap:1em}
figure{margin:0;min-width:0}figcaption{font-weight:bold;margin:.3em 0}
table{border-collapse:collapse;width:100%}th,td{border-bottom:1px solid var(--line);padding:.2em .4em;text-align:left}
td.n,th.n{text-align:right}
.chart th{font-weight:normal;white-space:nowrap;width:1%;text-align:right}.chart td{white-space:nowrap}
.track{display:inline-block;width:calc(100% - 4.5em);vertical-align:middle}
.bar{display:block;height:.9em;background:var(--bar)}
.scroll{overflow-x:auto;max-width:100%}
.scroll:focus,th button:focus,.controls button:focus,.controls input:focus{outline:2px solid var(--focus)}
#table td,#top td{white-space:nowrap}
th button{font:inherit;font-weight:bold;color:inherit;background:none;border:0;padding:0;cursor:pointer}
th[aria-sort=ascending] button::after{content:" \25B2"}th[aria-sort=descending] button::after{content:" \25BC"}
.controls{display:flex;flex-wrap:wrap;gap:.6em;align-items:center;margin:.5em 0}
.controls input,.controls button{font:inherit}
@media print{body{max-width:none;color:#000;background:#fff}.controls{display:none}.charts{display:block}
figure{break-inside:avoid}.scroll{overflow:visible}thead{display:table-header-group}tr{break-inside:avoid}
.bar{background:#000;print-color-adjust:exact}}
)css";

inline constexpr std::string_view pagescript = R"js(
(function () {
  "use strict";
  var size = 100, limit = 10000, data = null, rows = null, sortby = "number", ascending = true, first = 0, text = "";
  var head = document.getElementById("head"), body = document.getElementById("rows");
  var shown = document.getElementById("shown"), filter = document.getElementById("filter");
  var printed = document.getElementById("printed");
  var headers = Array.prototype.slice.call(head.querySelectorAll("th"));
  var names = new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});
  var at = {}, lines = null, read = 1, all = [];
  // The data, a line a user, read a few thousand lines at a time once the page is shown, and the
  // rest at once when it is first needed: the columns found by their names.
  function begin() {
    if (lines || data) return;
    lines = document.getElementById("userdata").textContent.split("\n");
    JSON.parse(lines[0] + "]}").columns.forEach(function (name, i) { at[name] = i; });
  }
  function readsome(count) {
    if (data) return;
    begin();
    for (var end = Math.min(lines.length - 1, read + count); read < end; read++) {
      var line = lines[read];
      all.push(JSON.parse(line.charAt(0) === "," ? line.slice(1) : line));
    }
    if (read >= lines.length - 1 && !data) {
      data = {rows: all};
      rows = all;
      lines = null;
    }
  }
  function prepare() { readsome(Infinity); }
  function inslices() {
    if (data) return;
    readsome(4096);
    setTimeout(inslices, 0);
  }
  function two(n) { return (n < 10 ? "0" : "") + n; }
  function logon(minutes) {
    if (minutes === null) return "";
    var d = new Date(minutes * 60000);
    return d.getUTCFullYear() + "-" + two(d.getUTCMonth() + 1) + "-" + two(d.getUTCDate()) + " " +
           two(d.getUTCHours()) + ":" + two(d.getUTCMinutes());
  }
  function shownvalue(row, column) {
    var value = row[at[column]];
    if (column === "priv_level") return row[at.priv] ? row[at.priv] + " (" + value + ")" : String(value);
    if (column === "ludate") return logon(value);
    return String(value);
  }
  function compare(a, b) {
    var x = a[at[sortby]], y = b[at[sortby]], order;
    if (typeof x === "string") order = names.compare(x, y);
    else order = x === y ? 0 : x === null ? -1 : y === null ? 1 : x < y ? -1 : 1;
    if (order === 0) order = a[at.number] - b[at.number];
    return ascending ? order : -order;
  }
  function cell(text, numeric) {
    var element = document.createElement("td");
    element.textContent = text;
    if (numeric) element.className = "n";
    return element;
  }
  function render(from, to) {
    var fragment = document.createDocumentFragment();
    for (var i = from; i < to; i++) {
      var tr = document.createElement("tr");
      headers.forEach(function (th) {
        tr.appendChild(cell(shownvalue(rows[i], th.dataset.column), th.className === "n"));
      });
      fragment.appendChild(tr);
    }
    body.replaceChildren(fragment);
  }
  function show() {
    var last = Math.min(first + size, rows.length);
    render(first, last);
    shown.textContent = rows.length ? "users " + (first + 1) + " to " + last + " of " + rows.length
                                    : "no user of " + data.rows.length;
  }
  function sort(th) {
    prepare();
    var column = th.dataset.column;
    ascending = sortby === column ? !ascending : !/\bn\b/.test(th.className);
    sortby = column;
    rows = rows.slice().sort(compare);
    first = 0;
    headers.forEach(function (h) {
      h.setAttribute("aria-sort", h === th ? (ascending ? "ascending" : "descending") : "none");
    });
    show();
  }
  headers.forEach(function (th) {
    th.querySelector("button").addEventListener("click", function () { sort(th); });
  });
  filter.addEventListener("input", function () {
    prepare();
    text = filter.value.toLowerCase();
    rows = data.rows.filter(function (r) {
      return !text || (r[at.name] + "\n" + r[at.alias] + "\n" + r[at.city]).toLowerCase().indexOf(text) >= 0;
    }).sort(compare);
    first = 0;
    show();
  });
  document.getElementById("previous").addEventListener("click", function () {
    prepare();
    first = Math.max(0, first - size);
    show();
  });
  document.getElementById("next").addEventListener("click", function () {
    prepare();
    if (first + size < rows.length) first += size;
    show();
  });
  // On paper: every row chosen, up to the limit, and a word of how many that is.
  function printing() {
    prepare();
    var last = Math.min(rows.length, limit);
    render(0, last);
    printed.textContent = last < rows.length ? last + " of " + rows.length + " users printed: filter to print the others"
                                             : "all " + rows.length + " users chosen printed";
  }
  function unprinted() {
    printed.textContent = "";
    show();
  }
  window.addEventListener("beforeprint", printing);
  window.addEventListener("afterprint", unprinted);
  var print = window.matchMedia("print");
  print.addEventListener("change", function () { if (print.matches) printing(); else unprinted(); });
  document.body.setAttribute("data-ready", "yes");
  (window.requestIdleCallback || function (f) { setTimeout(f, 50); })(inslices);
})();
)js";

}  // namespace vorn::html
