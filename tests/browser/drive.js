// Opens dravik's page in Debian's Chromium, headless, through the DevTools protocol
// (puppeteer-core), uses it as a reader would, and prints what it saw as one JSON object:
// console errors, requests, dialogs, the elements' tags, the figures, the charts' values, the
// top callers, the first rows of the table as loaded, sorted by calls, by last logon and by
// name and filtered by a text, and the milliseconds from the start of the load to a usable page.
// With --layout, the page at 390, 768 and 1280 CSS pixels wide (and dark): how far it scrolls
// across, where the charts end and the smallest text; with --axe, axe-core's violations, light
// and dark; with --print, the page printed to PDF on A4 and Letter (PDF less its .pdf, then
// -A4.pdf and -Letter.pdf): its rows in print and its pages; with
// --shots=DIR, screenshots there; with --usable, the milliseconds to a usable page alone.
// usage: node drive.js PAGE FILTER CHROMIUM [--layout] [--axe] [--print=PDF] [--shots=DIR] [--usable]
"use strict";
const path = require("path");
const puppeteer = require("puppeteer-core");

const WIDTHS = [390, 768, 1280];

async function layoutat(tab, width, dark) {
  await tab.setViewport({width, height: 800, deviceScaleFactor: 1});
  await tab.emulateMediaFeatures([{name: "prefers-color-scheme", value: dark ? "dark" : "light"}]);
  return tab.evaluate(() => {
    const viewport = document.documentElement.clientWidth;
    const charts = Array.from(document.querySelectorAll("figure")).map((f) => f.getBoundingClientRect().right);
    let smallest = 1000;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (!node.textContent.trim() || element.closest("script")) continue;
      const box = element.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      smallest = Math.min(smallest, parseFloat(getComputedStyle(element).fontSize));
    }
    const back = getComputedStyle(document.body).backgroundColor;
    // Each column's title on one line with its sort arrow, every column sorted in turn.
    const wrapped = [];
    for (const th of document.querySelectorAll("#head th")) {
      const was = th.getAttribute("aria-sort");
      th.setAttribute("aria-sort", "descending");
      const button = th.querySelector("button");
      if (button.getBoundingClientRect().height > 1.8 * parseFloat(getComputedStyle(button).fontSize)) {
        wrapped.push(button.textContent);
      }
      th.setAttribute("aria-sort", was);
    }
    return {viewport, scrollwidth: document.documentElement.scrollWidth, widestchart: Math.max(0, ...charts),
            smallestfont: smallest, background: back, wrapped};
  });
}

async function main() {
  const [page, filter, chromium, ...flags] = process.argv.slice(2);
  const option = (name) => flags.find((f) => f === name || f.startsWith(name + "="));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--lang=en-US"],
  });
  const seen = {errors: [], requests: [], dialogs: 0};
  try {
    const tab = await browser.newPage();
    await tab.setViewport({width: 1280, height: 800, deviceScaleFactor: 1});
    tab.on("console", (message) => { if (message.type() === "error") seen.errors.push(message.text()); });
    tab.on("pageerror", (error) => seen.errors.push(String(error)));
    tab.on("request", (request) => seen.requests.push(request.url()));
    tab.on("dialog", async (dialog) => { seen.dialogs += 1; await dialog.dismiss(); });
    // axe-core is put into the page from outside it, past the page's own policy.
    if (option("--axe")) await tab.setBypassCSP(true);
    const url = "file://" + page;
    const start = Date.now();
    await tab.goto(url, {waitUntil: "load", timeout: 120000});
    await tab.waitForSelector("body[data-ready]", {timeout: 120000});
    seen.usable_ms = Date.now() - start;
    if (option("--usable")) {
      console.log(JSON.stringify({usable_ms: seen.usable_ms, errors: seen.errors}));
      return;
    }
    seen.requests = seen.requests.filter((r) => r !== url);
    const firstrows = () => tab.evaluate(() => Array.from(document.querySelectorAll("#rows tr"))
        .slice(0, 5).map((tr) => Array.from(tr.children).map((td) => td.textContent)));
    Object.assign(seen, await tab.evaluate(() => ({
      tags: Array.from(new Set(Array.from(document.querySelectorAll("*")).map((e) => e.localName))).sort(),
      scripts: document.querySelectorAll("script").length,
      ids: Array.from(document.querySelectorAll("[id]")).map((e) => e.id),
      figures: Object.fromEntries(Array.from(document.querySelectorAll(".figures li"))
          .map((li) => [li.id.replace(/^figure-/, ""), li.querySelector("b").textContent])),
      charts: Object.fromEntries(Array.from(document.querySelectorAll("figure")).map((f) => [f.id,
          Array.from(f.querySelectorAll("tr[data-label]")).map((r) => [r.dataset.label, Number(r.dataset.value)])])),
      top: Array.from(document.querySelectorAll("#top tbody tr"))
          .map((tr) => Array.from(tr.children).map((td) => td.textContent)),
      names: Array.from(document.querySelectorAll("#rows tr")).map((tr) => tr.children[1].textContent),
      shown: document.getElementById("shown").textContent,
    })));
    seen.loaded = await firstrows();
    const header = async (name) => {
      const buttons = await tab.$$("#head button");
      for (const button of buttons)
        if ((await button.evaluate((b) => b.textContent)) === name) return button;
      throw new Error("no column " + name);
    };
    const sortstate = () => tab.evaluate(() => Array.from(document.querySelectorAll("#head th"))
        .filter((th) => th.getAttribute("aria-sort") !== "none")
        .map((th) => [th.textContent, th.getAttribute("aria-sort")]));
    await (await header("Calls")).click();
    seen.bycalls = await firstrows();
    seen.bycallssort = await sortstate();
    await (await header("Last logon")).click();
    await (await header("Last logon")).click();
    seen.bylogon = await firstrows();
    await (await header("Name")).click();
    seen.byname = await tab.evaluate(() => Array.from(document.querySelectorAll("#rows tr"))
        .map((tr) => tr.children[1].textContent));
    seen.bynamesort = await sortstate();
    await (await header("Number")).click();
    await (await header("Number")).click();
    await tab.focus("#filter");
    await tab.keyboard.type(filter);
    seen.filtered = await firstrows();
    seen.filteredshown = await tab.evaluate(() => document.getElementById("shown").textContent);
    // Back to every user, as loaded.
    await tab.evaluate(() => {
      const input = document.getElementById("filter");
      input.value = "";
      input.dispatchEvent(new Event("input"));
    });

    const shots = option("--shots") ? option("--shots").split("=")[1] : null;
    if (option("--layout")) {
      seen.layout = {};
      for (const dark of [false, true]) {
        for (const width of WIDTHS) {
          const name = (dark ? "dark-" : "") + width;
          seen.layout[name] = await layoutat(tab, width, dark);
          if (shots) {
            await tab.evaluate(() => { document.activeElement.blur(); window.scrollTo(0, 0); });
            await tab.screenshot({path: path.join(shots, "page-" + name + ".png")});
          }
        }
      }
      await layoutat(tab, 1280, false);
    }
    if (option("--axe")) {
      await tab.addScriptTag({path: require.resolve("axe-core/axe.min.js")});
      seen.axe = {};
      for (const dark of [false, true]) {
        await tab.emulateMediaFeatures([{name: "prefers-color-scheme", value: dark ? "dark" : "light"}]);
        seen.axe[dark ? "dark" : "light"] = await tab.evaluate(async () => (await axe.run(document)).violations
            .map((v) => v.id + ": " + v.nodes.length + " (" + v.help + ")"));
      }
      await tab.emulateMediaFeatures([{name: "prefers-color-scheme", value: "light"}]);
    }
    if (option("--print")) {
      const pdf = option("--print").split("=")[1];
      await tab.emulateMediaType("print");
      // The page's script hears of it a moment later, and puts every row chosen in the table.
      await tab.waitForFunction(() => document.getElementById("printed").textContent !== "", {timeout: 120000});
      seen.print = await tab.evaluate(() => ({
        rows: Array.from(document.querySelectorAll("#rows tr")).map((tr) => tr.children[0].textContent),
        note: document.getElementById("printed").textContent,
        headrepeats: getComputedStyle(document.getElementById("head")).display,
      }));
      // On the two papers people print on, in the page's own orientation (its @page rule).
      for (const paper of ["A4", "Letter"]) {
        await tab.pdf({path: pdf.replace(/\.pdf$/, "-" + paper + ".pdf"), format: paper, preferCSSPageSize: true,
                       printBackground: true, timeout: 300000});
      }
      await tab.emulateMediaType("screen");
      await tab.waitForFunction(() => document.getElementById("printed").textContent === "", {timeout: 120000});
      seen.afterprint = await tab.evaluate(() => document.querySelectorAll("#rows tr").length);
    }
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(seen));
}

main().catch((error) => { console.error(error); process.exit(1); });
