// Plays the browser build in headless Chromium from a server on 127.0.0.1: the first frames
// and the HUD, a road dragged with the mouse, the saved game after a hidden tab and a browser
// restart on the same profile, play without IndexedDB, and a page without its data file.
// Usage: node browser_test.mjs WEB_FOLDER [SCREENSHOT_FOLDER]
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

import { launchBrowser, sleep, waitFor } from "./cdp.mjs";
import { decodePng } from "./png.mjs";

const webFolder = process.argv[2];
const shots = process.argv[3] || webFolder;
const size = { width: 540, height: 960 };
const kinds = {
    ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream",
};

// Serves the build's files; under /no-data/ the same page finds no data file.
function serve() {
    const server = createServer((request, response) => {
        let path = decodeURIComponent(new URL(request.url, "http://x").pathname);
        const withoutData = path.startsWith("/no-data/");
        if (withoutData) {
            path = path.slice("/no-data".length);
        }
        const file = normalize(join(webFolder, path));
        if (!file.startsWith(normalize(webFolder)) || (withoutData && path.endsWith(".data"))) {
            response.writeHead(404).end();
            return;
        }
        try {
            const body = readFileSync(file);
            response.writeHead(200, { "Content-Type": kinds[extname(file)] || "application/octet-stream",
                                      "Cache-Control": "no-store" });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", () => resolve(server));
    });
}

const results = [];
async function check(name, body) {
    const started = Date.now();
    try {
        await body();
        results.push({ name, ok: true });
        console.log(`PASS ${name} (${Date.now() - started} ms)`);
    } catch (error) {
        results.push({ name, ok: false });
        console.log(`FAIL ${name}: ${error.message}`);
    }
}

const state = (page) => page.evaluate(
    "Module.calledRun && Module._veltra_state_json ? JSON.parse(UTF8ToString(Module._veltra_state_json())) : null");

async function screenshot(page, name) {
    const { data } = await page.send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(data, "base64");
    writeFileSync(join(shots, name), png);
    return decodePng(png);
}

// How many different colours a screen rectangle shows (bottom-left origin, as the game's).
function coloursIn(image, [minX, minY, maxX, maxY]) {
    const seen = new Set();
    for (let y = Math.max(0, Math.floor(minY)); y < Math.min(image.height, Math.ceil(maxY)); y += 2) {
        for (let x = Math.max(0, Math.floor(minX)); x < Math.min(image.width, Math.ceil(maxX)); x += 2) {
            const row = image.height - 1 - y;
            const i = (row * image.width + x) * 4;
            seen.add((image.pixels[i] >> 3) << 10 | (image.pixels[i + 1] >> 3) << 5 | (image.pixels[i + 2] >> 3));
        }
    }
    return seen.size;
}

// Two animation frames: the game's loop, which runs on them, has taken what came before.
const nextFrames = (page) =>
    page.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))");

// Presses the mouse at one screen point and drags it to another, a step a frame however slowly
// the game runs.
async function drag(page, from, to, steps = 20) {
    const toPage = ([x, y]) => ({ x, y: size.height - y });
    const a = toPage(from), b = toPage(to);
    const mouse = (type, p, buttons) => page.send("Input.dispatchMouseEvent", {
        type, x: p.x, y: p.y, button: "left", buttons, clickCount: 1 });
    await mouse("mouseMoved", a, 0);
    await nextFrames(page);
    await mouse("mousePressed", a, 1);
    for (let i = 1; i <= steps; ++i) {
        await nextFrames(page);
        await mouse("mouseMoved", { x: a.x + (b.x - a.x) * i / steps, y: a.y + (b.y - a.y) * i / steps }, 1);
    }
    await nextFrames(page);
    await mouse("mouseReleased", b, 0);
}

async function main() {
    const server = await serve();
    const base = `http://127.0.0.1:${server.address().port}`;
    const profile = mkdtempSync(join(tmpdir(), "veltra-web-profile-"));
    const figures = {};
    let browser = null;
    try {
        browser = await launchBrowser(profile, size);
        const page = await browser.newPage();
        const navigatedAt = Date.now();
        await page.send("Page.navigate", { url: `${base}/veltra.html` });
        let first = null;

        await check("30 frames of the main loop come within 10 s", async () => {
            first = await waitFor("the first frame", 10000, async () => {
                const s = await state(page);
                return s && s.frame >= 1 ? { s, at: Date.now() } : null;
            }, 20);
            figures.firstFrameMs = first.at - navigatedAt;
            await waitFor("30 frames", 10000 - (Date.now() - navigatedAt), async () => {
                const s = await state(page);
                return s && s.frame >= 30;
            }, 50);
        });

        await check("the main scene is drawn with its HUD", async () => {
            await waitFor("the main scene with its HUD", 20000, async () => {
                const s = await state(page);
                return s && s.appInitialized && s.hud && Array.isArray(s.mapCovers) && s.mapCovers.length > 0;
            });
            // The frame rate over three seconds of the started map.
            const a = await state(page);
            const t0 = Date.now();
            await sleep(3000);
            const b = await state(page);
            figures.framesPerSecond = (b.frame - a.frame) / ((Date.now() - t0) / 1000);
            const image = await screenshot(page, "web-main.png");
            if (image.width !== size.width || image.height !== size.height) {
                throw new Error(`the screenshot is ${image.width}x${image.height}`);
            }
            for (const rect of b.mapCovers) {
                const colours = coloursIn(image, rect);
                if (colours < 3) {
                    throw new Error(`the HUD rectangle ${JSON.stringify(rect)} is flat (${colours} colours)`);
                }
            }
            const mapMiddle = coloursIn(image, [100, 350, 440, 610]);
            if (mapMiddle < 3) {
                throw new Error("the middle of the map is flat: nothing drawn");
            }
        });

        let before = null;
        await check("a mouse drag from the power plant to the tutorial's city builds a road", async () => {
            const startMoney = (await state(page)).money;
            // The tutorial's camera flight ends before its finger shows.
            await waitFor("the tutorial's finger", 20000, async () => (await state(page))?.finger?.shown);
            const screenOf = async (id) =>
                JSON.parse(await page.evaluate(`UTF8ToString(Module._veltra_building_screen(${id}))`));
            const from = await screenOf(800);
            const to = await screenOf(790);
            if (!Array.isArray(from) || !Array.isArray(to)) {
                throw new Error(`no screen points for the buildings: ${from}, ${to}`);
            }
            await drag(page, from, to);
            before = await waitFor("the road to be built", 10000, async () => {
                const s = await state(page);
                return s.roads >= 1 ? s : null;
            });
            if (!(before.money < startMoney)) {
                throw new Error(`the road cost nothing: ${startMoney} -> ${before.money}`);
            }
            figures.money = `${startMoney} -> ${before.money}`;
            await screenshot(page, "web-road.png");
        });

        await check("a hidden tab saves, and a restarted browser finds the road and the money", async () => {
            if (!before) {
                throw new Error("no road was built");
            }
            const written = await page.evaluate("Module.veltraStorage ? Module.veltraStorage.written : 0");
            const money = (await state(page)).money;
            await page.evaluate(`(() => {
                Object.defineProperty(document, "hidden", { value: true, configurable: true });
                Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
                document.dispatchEvent(new Event("visibilitychange"));
                return true; })()`);
            await waitFor("the save to reach IndexedDB", 10000, async () =>
                (await page.evaluate("Module.veltraStorage ? Module.veltraStorage.written : 0")) > written);
            await browser.close();
            browser = await launchBrowser(profile, size);
            const again = await browser.newPage(`${base}/veltra.html`);
            const s = await waitFor("the restarted game's map", 20000, async () => {
                const t = await state(again);
                return t && t.appInitialized && t.hud ? t : null;
            });
            if (s.roads < 1) {
                throw new Error("the road is gone after the restart");
            }
            if (!(s.money >= money) || s.money === 200) {
                throw new Error(`the money is not kept: ${money} before, ${s.money} after`);
            }
            await browser.closePage(again);
        });

        await check("without IndexedDB the game plays, shows it is not saving and says so once", async () => {
            const refused = await browser.newPage(`${base}/veltra.html`,
                "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });");
            const s = await waitFor("the map without storage", 20000, async () => {
                const t = await state(refused);
                return t && t.appInitialized && t.hud && t.frame >= 60 ? t : null;
            });
            if (s.hud.notSaving !== true) {
                throw new Error(`the HUD does not say it is not saving: ${JSON.stringify(s.hud)}`);
            }
            const said = refused.console.filter((line) => /storage is unavailable/.test(line));
            if (said.length !== 1) {
                throw new Error(`the console said it ${said.length} times: ${refused.console.join(" | ")}`);
            }
            await browser.closePage(refused);
        });

        await check("a page without its data file shows an error", async () => {
            const page2 = await browser.newPage(`${base}/no-data/veltra.html`);
            const text = await waitFor("the error on the page", 10000, () => page2.evaluate(
                "(() => { const e = document.getElementById('error'); " +
                "return e && e.style.display === 'block' ? e.textContent : null; })()"));
            if (!/data file/.test(text)) {
                throw new Error(`the error says: ${text}`);
            }
        });
    } finally {
        if (browser) {
            await browser.close().catch(() => browser.kill());
        }
        server.close();
        rmSync(profile, { recursive: true, force: true });
    }
    const wasm = statSync(join(webFolder, "veltra.wasm")).size;
    console.log(`figures: first frame ${figures.firstFrameMs ?? "-"} ms after the page started ` +
                `loading; ${figures.framesPerSecond?.toFixed(1) ?? "-"} frames a second at ` +
                `${size.width}x${size.height}; money ${figures.money ?? "-"}; ` +
                `${(wasm / 1048576).toFixed(2)} MiB of wasm`);
    const failed = results.filter((r) => !r.ok).length;
    console.log(`${results.length - failed} passed, ${failed} failed`);
    process.exitCode = failed === 0 ? 0 : 1;
}

main().catch((error) => {
    console.log(`FAIL the browser test could not run: ${error.stack || error}`);
    console.log("0 passed, 1 failed");
    process.exitCode = 1;
});
