(function () {
  "use strict";
  var size = 100, limit = 10000, data = null, rows = null, sortby = "number", ascending = true, first = 0, text = "";
  var head = document.getElementById("head"), body = document.getElementById("rows");
  var shown = document.getElementById("shown"), filter = document.getElementById("filter");
  var printed = document.getElementById("printed");
  var headers = Array.prototype.slice.call(head.querySelectorAll("th"));
  var names = new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});
  var at = {}, kinds = [], levels = {}, logonsfrom = 0, lines = null, read = 1, all = [], last = -1;
  // The data, a line a user, read a few thousand lines at a time once the page is shown, and the
  // rest at once when it is first needed. Its first line names the columns, in the order of the
  // values between a line's tabs, and holds the levels' words and where the logons' minutes
  // count from; the script finds each column by its name.
  function begin() {
    if (lines || data) return;
    lines = document.getElementById("userdata").textContent.split("\n");
    var about = JSON.parse(lines[0]);
    about.columns.forEach(function (name, i) {
      at[name] = i;
      kinds[i] = name === "number" ? number : name === "ludate" ? logonminutes
               : name === "name" || name === "city" || name === "alias" || name === "keys" ? unescaped : amount;
    });
    levels = about.levels;
    logonsfrom = about.logonsfrom;
  }
  // A user's number: left out where it is one past the last user's.
  function number(value) { last = value === "" ? last + 1 : +value; return last; }
  // A number, left out where it is 0.
  function amount(value) { return +value; }
  // A logon's minutes since 1970, left out where there is none.
  function logonminutes(value) { return value === "" ? null : +value + logonsfrom; }
  // A text, its backslash and < written \\ and \l.
  function unescaped(value) {
    return value.indexOf("\\") < 0 ? value : value.replace(/\\(.)/g, function (m, c) { return c === "l" ? "<" : c; });
  }
  function readsome(count) {
    if (data) return;
    begin();
    for (var end = Math.min(lines.length - 1, read + count); read < end; read++) {
      var values = lines[read].split("\t"), row = new Array(values.length);
      for (var i = 0; i < values.length; i++) row[i] = kinds[i](values[i]);
      all.push(row);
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
    if (column === "priv_level") return levels[value] ? levels[value] + " (" + value + ")" : String(value);
    if (column === "ludate") return logon(value);
    if (column === "name" && row[at.delflag]) return value + " (deleted)";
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
  // A text as the filter matches it: case and accents aside, so that "nunez" finds NUÑEZ.
  function plain(t) { return t.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase(); }
  var plains = null;
  filter.addEventListener("input", function () {
    prepare();
    text = plain(filter.value);
    if (!plains) plains = data.rows.map(function (r) { return plain(r[at.name] + "\n" + r[at.alias] + "\n" + r[at.city]); });
    rows = data.rows.filter(function (r, i) { return !text || plains[i].indexOf(text) >= 0; }).sort(compare);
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
                                             : rows.length === 1 ? "the 1 user chosen printed"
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
