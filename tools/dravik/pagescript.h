// The style and the script of dravik's HTML page, written into the page itself: it loads
// nothing. The script builds the table of the users from the data the page holds, as text
// (never as markup): sorted by any column, filtered by a text, a page of rows at a time.
#pragma once

#include <string_view>

namespace vorn::htmlpage {

// The class n is set by the script's cell() on numeric columns, heading and cells alike, so
// renaming it here alone would lose their right alignment. The charts take as many columns of at
// least 30em as fit: within the body's 72em two fit with their 1em gap (61em), each stretched to
// 35.5em, while three would need 92em; a narrow window falls back to one. On paper the controls
// go, since they can't be used there, and the grid becomes plain blocks whose figures are not
// split between sheets; the table prints just the rows last rendered. The text must not hold the
// raw string's closing delimiter.
inline constexpr std::string_view pagestyle = R"css(
body{font:15px/1.4 system-ui,sans-serif;margin:1.5em auto;max-width:72em;padding:0 1em;color:#111;background:#fff}
h1{font-size:1.6em;margin:.2em 0}h2{font-size:1.2em;margin:1.4em 0 .4em}
.figures{display:flex;flex-wrap:wrap;gap:.6em;margin:0;padding:0;list-style:none}
.figures li{border:1px solid #999;padding:.4em .8em}.figures b{display:block;font-size:1.4em}
.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(30em,1fr));gap:1em}
figure{margin:0}figcaption{font-weight:bold;margin:.3em 0}
svg text{font:12px system-ui,sans-serif;fill:#111}svg .bar{fill:#1f4e79}
table{border-collapse:collapse;width:100%}th,td{border-bottom:1px solid #ccc;padding:.2em .4em;text-align:left}
td.n,th.n{text-align:right}th button{font:inherit;font-weight:bold;background:none;border:0;padding:0;cursor:pointer}
th button:focus,.controls button:focus,.controls input:focus{outline:2px solid #1f4e79}
.controls{display:flex;flex-wrap:wrap;gap:.6em;align-items:center;margin:.5em 0}
@media print{.controls{display:none}.charts{display:block}figure{break-inside:avoid}}
)css";

// Runs at once, so the elements it looks up by id must stand before it. Each user is an array, and
// columns maps a heading to its index there; index 6, when not empty, is shown before the level,
// which still sorts as a number. The data must arrive in ascending number order, as the first
// render doesn't sort. Sorting works on a copy and filtering starts again from data, so clearing
// the filter brings back every user in the chosen order. Equal values fall back to the number.
// With 250 rows first goes 0, 100, 200 and stops, as 300 is not below 250.
inline constexpr std::string_view pagescript = R"js(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("users").textContent);
  var columns = [["Number", 0, "n"], ["Name", 1, "s"], ["Alias", 2, "s"], ["City", 3, "s"], ["Calls", 4, "n"],
                 ["Level", 5, "n"], ["Last logon", 7, "s"], ["Keys", 8, "s"], ["Uploads", 9, "n"],
                 ["Downloads", 10, "n"]];
  var size = 100, rows = data, sortby = 0, ascending = true, first = 0;
  var head = document.getElementById("head"), body = document.getElementById("rows");
  var shown = document.getElementById("shown"), filter = document.getElementById("filter");
  function compare(a, b) {
    var x = a[sortby], y = b[sortby];
    var order = x < y ? -1 : x > y ? 1 : a[0] - b[0];
    return ascending ? order : -order;
  }
  function cell(tag, text, numeric) {
    var element = document.createElement(tag);
    element.textContent = text;
    if (numeric) element.className = "n";
    return element;
  }
  function render() {
    var fragment = document.createDocumentFragment();
    var last = Math.min(first + size, rows.length);
    for (var i = first; i < last; i++) {
      var row = document.createElement("tr");
      for (var c = 0; c < columns.length; c++) {
        var value = rows[i][columns[c][1]];
        if (columns[c][1] === 5 && rows[i][6]) value = rows[i][6] + " (" + value + ")";
        row.appendChild(cell("td", value, columns[c][2] === "n"));
      }
      fragment.appendChild(row);
    }
    body.replaceChildren(fragment);
    shown.textContent = rows.length ? "users " + (first + 1) + " to " + last + " of " + rows.length
                                    : "no user of " + data.length;
    document.body.setAttribute("data-ready", "yes");
  }
  function sort(column) {
    ascending = sortby === columns[column][1] ? !ascending : columns[column][2] === "s";
    sortby = columns[column][1];
    rows = rows.slice().sort(compare);
    first = 0;
    var buttons = head.querySelectorAll("th");
    for (var i = 0; i < buttons.length; i++)
      buttons[i].setAttribute("aria-sort", i === column ? (ascending ? "ascending" : "descending") : "none");
    render();
  }
  var line = document.createElement("tr");
  columns.forEach(function (column, i) {
    var th = cell("th", "", column[2] === "n");
    var button = document.createElement("button");
    button.type = "button";
    button.textContent = column[0];
    button.addEventListener("click", function () { sort(i); });
    th.appendChild(button);
    th.setAttribute("aria-sort", i === 0 ? "ascending" : "none");
    line.appendChild(th);
  });
  head.appendChild(line);
  filter.addEventListener("input", function () {
    var text = filter.value.toLowerCase();
    rows = data.filter(function (r) {
      return !text || (r[1] + "\n" + r[2] + "\n" + r[3]).toLowerCase().indexOf(text) >= 0;
    }).sort(compare);
    first = 0;
    render();
  });
  document.getElementById("previous").addEventListener("click", function () {
    first = Math.max(0, first - size);
    render();
  });
  document.getElementById("next").addEventListener("click", function () {
    if (first + size < rows.length) first += size;
    render();
  });
  render();
})();
)js";

}  // namespace vorn::htmlpage
