// Opens dravik's page in Debian's Chromium, headless, through the DevTools protocol
// (puppeteer-core), uses it as a reader would, and prints what it saw as one JSON object:
// console errors, requests, dialogs, the elements' tags, the figures, the charts' values, the
// top callers, the first rows of the table as loaded, sorted by calls and by last logon and
// filtered by a text, and the milliseconds from the start of the load to a usable table.
// usage: node drive.js PAGE FILTER CHROMIUM
"use strict";
const puppeteer = require("puppeteer-core");

async function main() {
  const [page, filter, chromium] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  const seen = {errors: [], requests: [], dialogs: 0};
  try {
    const tab = await browser.newPage();
    tab.on("console", (message) => { if (message.type() === "error") seen.errors.push(message.text()); });
    tab.on("pageerror", (error) => seen.errors.push(String(error)));
    tab.on("request", (request) => seen.requests.push(request.url()));
    tab.on("dialog", async (dialog) => { seen.dialogs += 1; await dialog.dismiss(); });
    const url = "file://" + page;
    const start = Date.now();
    await tab.goto(url, {waitUntil: "load", timeout: 120000});
    await tab.waitForSelector("body[data-ready]", {timeout: 120000});
    seen.usable_ms = Date.now() - start;
    seen.requests = seen.requests.filter((r) => r !== url);
    const firstrows = () => tab.evaluate(() => Array.from(document.querySelectorAll("#rows tr"))
        .slice(0, 5).map((tr) => Array.from(tr.children).map((td) => td.textContent)));
    Object.assign(seen, await tab.evaluate(() => ({
      tags: Array.from(new Set(Array.from(document.querySelectorAll("*")).map((e) => e.localName))).sort(),
      scripts: document.querySelectorAll("script").length,
      figures: Object.fromEntries(Array.from(document.querySelectorAll(".figures li"))
          .map((li) => [li.id, li.querySelector("b").textContent])),
      charts: Object.fromEntries(Array.from(document.querySelectorAll("figure")).map((f) => [f.id,
          Array.from(f.querySelectorAll("g")).map((g) => [g.dataset.label, Number(g.dataset.value)])])),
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
    await (await header("Calls")).click();
    seen.bycalls = await firstrows();
    await (await header("Last logon")).click();
    await (await header("Last logon")).click();
    seen.bylogon = await firstrows();
    await (await header("Number")).click();
    await tab.focus("#filter");
    await tab.keyboard.type(filter);
    seen.filtered = await firstrows();
    seen.filteredshown = await tab.evaluate(() => document.getElementById("shown").textContent);
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(seen));
}

main().catch((error) => { console.error(error); process.exit(1); });
