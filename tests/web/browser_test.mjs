// One behaviour of the Morvane page, checked in headless Chromium:
//   node browser_test.mjs CASE --site DIR --model MODEL.js --chromium PATH
// The page is served from DIR on 127.0.0.1. Where a case needs exact
// states, the page's timer is held (the test's clock below, installed
// before the page's own scripts) and released one tick at a time, and the
// window's pixels are held to the model: the same core and input callbacks
// run under node for the same events (model.cpp). Every case fails on any
// console error or warning, uncaught exception or failed request.
import {execFileSync} from 'node:child_process';
import {closeSync, mkdtempSync, openSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {parseArgs} from 'node:util';

import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

import {serve} from './serve.mjs';

const {values: options, positionals} = parseArgs({
  allowPositionals: true,
  options: {site: {type: 'string'}, model: {type: 'string'}, chromium: {type: 'string'}},
});
const [caseName] = positionals;

const kWindow = 600;
const kGrid = 200;
const kTickIntervalMs = 16;
// The overlay's lines at start, as the desktop draws them.
const kOverlayAtStart = ['reset: i', '1< >2 f: 0.029', 'q< >w k: 0.056', 'a< >s ru:0.09', 'z< >x rv:0.056'];

class Failure extends Error {}
function check(condition, message) {
  if (!condition) {
    throw new Failure(message);
  }
}

// Holds the page's model timer (setTimeout with the tick interval) so that
// the test releases each tick; passes other timeouts on. Counts the ticks
// armed either way, for the tick rate.
function testClock(hold, interval) {
  const realSetTimeout = window.setTimeout.bind(window);
  const held = [];
  let armed = 0;
  window.setTimeout = (callback, delay, ...rest) => {
    if (delay !== interval) {
      return realSetTimeout(callback, delay, ...rest);
    }
    ++armed;
    if (!hold) {
      return realSetTimeout(callback, delay, ...rest);
    }
    held.push(() => callback(...rest));
    return 0;
  };
  window.testClock = {
    held: () => held.length,
    armed: () => armed,
    tick(count) {
      for (let n = 0; n < count; ++n) {
        if (held.length !== 1) {
          throw new Error(`${held.length} ticks armed, not 1`);
        }
        held.shift()();
      }
    },
  };
}

// The page as the model's run of events shows it: the red level of each
// cell, [j][i]. The model's answer goes to a file, not a pipe: node keeps
// what a full pipe cannot take yet and sends it later, and a program that
// then exits loses it (the model's 83 KB came back cut to 151 of its 200
// rows when the reader was slow to drain the pipe).
function modelLevels(events) {
  const folder = mkdtempSync(join(tmpdir(), 'morvane-model-'));
  try {
    const answer = join(folder, 'levels');
    const output = openSync(answer, 'w');
    try {
      execFileSync(process.execPath, [options.model, ...events], {stdio: ['ignore', output, 'inherit']});
    } finally {
      closeSync(output);
    }
    const lines = readFileSync(answer, 'utf8').trim().split('\n');
    return lines.map((line) => line.split(' ').map(Number));
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

async function start(browser, {hold = true, scalar = false, scale = 1} = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn' || message.type() === 'warning') {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) {
      problems.push(`HTTP ${response.status()}: ${response.url()}`);
    }
  });
  await page.setViewport({width: 800, height: 800, deviceScaleFactor: scale});
  await page.evaluateOnNewDocument(testClock, hold, kTickIntervalMs);
  if (scalar) {
    // As a browser whose engine does not validate SIMD128.
    await page.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
  }
  await page.goto(`${baseUrl}/`, {waitUntil: 'load'});
  // Running: main has armed the first tick and a frame shows the overlay.
  await page.waitForFunction(
      () => window.testClock.armed() > 0 && document.getElementById('overlay-text').textContent !== '',
      {timeout: 60000});
  return {page, problems};
}

async function frame(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function ticks(page, count) {
  await page.evaluate((n) => window.testClock.tick(n), count);
  await frame(page);
}

async function overlay(page) {
  return (await page.$eval('#overlay-text', (element) => element.textContent)).split('\n');
}

// Each cell centre's pixel against the model's red level. Pixels of the
// overlay's text (green is never set by the field) are left out, and must
// lie in the overlay's corner.
async function checkCells(page, events) {
  const canvas = await page.$('#canvas');
  const image = PNG.sync.read(Buffer.from(await canvas.screenshot({type: 'png'})));
  check(image.width === kWindow && image.height === kWindow, `screenshot ${image.width}x${image.height}`);
  const expected = modelLevels(events);
  check(expected.length === kGrid && expected.every((row) => row.length === kGrid),
    `the model gave ${expected.length} rows (the first ${expected[0]?.length} long), not ${kGrid} of ${kGrid}`);
  let compared = 0;
  const wrong = [];
  for (let j = 0; j < kGrid; ++j) {
    for (let i = 0; i < kGrid; ++i) {
      const x = (i * kWindow) / kGrid + 1;
      const y = (j * kWindow) / kGrid + 1;
      const at = (y * image.width + x) * 4;
      const [red, green, blue] = [image.data[at], image.data[at + 1], image.data[at + 2]];
      if (green !== 0) {
        check(x < 300 && y < 150, `text colour (${red}, ${green}, ${blue}) at cell (${i}, ${j}), outside the overlay`);
        continue;
      }
      ++compared;
      if (red !== expected[j][i] || blue !== 0) {
        wrong.push(`(${i}, ${j}): shows (${red}, ${green}, ${blue}), the model ${expected[j][i]}`);
      }
    }
  }
  check(wrong.length === 0, `${wrong.length} cells differ from the model, the first: ${wrong.slice(0, 5).join('; ')}`);
  // The overlay covers a few hundred cell centres at most.
  check(compared > kGrid * kGrid - 1000, `only ${compared} cells compared`);
  return expected;
}

async function press(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
  }
}

function keyEvents(text) {
  return [...text].map((c) => `key:${c.charCodeAt(0)}`);
}

// A drag through window positions with the left button held, and the
// motion events the desktop reports for it: every position after the
// press.
async function drag(page, path) {
  const box = await (await page.$('#canvas')).boundingBox();
  const [first, ...rest] = path;
  await page.mouse.move(box.x + first[0], box.y + first[1]);
  await page.mouse.down();
  for (const [x, y] of rest) {
    await page.mouse.move(box.x + x, box.y + y);
    await frame(page);
  }
  await page.mouse.up();
  return rest.map(([x, y]) => `motion:${x},${y}`);
}

async function tickRate(browser, scalar) {
  const {page, problems} = await start(browser, {hold: false, scalar});
  const seconds = 5;
  const before = await page.evaluate(() => [window.testClock.armed(), performance.now()]);
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const after = await page.evaluate(() => [window.testClock.armed(), performance.now()]);
  const rate = ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
  console.log(`tick rate in headless Chromium, ${scalar ? 'scalar' : 'SIMD128'} build: ${rate.toFixed(1)} ticks/s`);
  // No more than the interval allows; a tick whose timer never came back
  // would show as none.
  check(rate > 5 && rate <= 1000 / kTickIntervalMs + 1, `tick rate ${rate}`);
  return problems;
}

const cases = {
  async canvas(browser) {
    const {page, problems} = await start(browser);
    check((await page.title()) === 'Morvane', `title "${await page.title()}"`);
    const shape = await page.$eval('#canvas', (c) => {
      const box = c.getBoundingClientRect();
      return {width: c.width, height: c.height, cssWidth: box.width, cssHeight: box.height,
        focused: document.activeElement === c};
    });
    check(shape.width === kWindow && shape.height === kWindow, `canvas ${shape.width}x${shape.height}`);
    check(shape.cssWidth === kWindow && shape.cssHeight === kWindow, `canvas shown ${shape.cssWidth}x${shape.cssHeight}`);
    check(shape.focused, 'the canvas does not have the focus after loading');
    const icon = await page.$eval('link[rel=icon]', (link) => fetch(link.href).then((r) => r.status));
    check(icon === 200, `the icon answers ${icon}`);
    check((await overlay(page)).join('\n') === kOverlayAtStart.join('\n'), `overlay ${await overlay(page)}`);
    const note = await page.$eval('.note', (p) => p.textContent);
    check(/hidden tab pauses the model/.test(note), `the note reads "${note}"`);
    // At a device pixel ratio of 2 the canvas holds twice the pixels.
    const sharp = await start(browser, {scale: 2});
    const dense = await sharp.page.$eval('#canvas', (c) => [c.width, c.height, c.getBoundingClientRect().width]);
    check(dense.join() === '1200,1200,600', `canvas at ratio 2: ${dense}`);
    return [...problems, ...sharp.problems];
  },

  async cellsMatchTheModel(browser) {
    const {page, problems} = await start(browser);
    await frame(page);
    await checkCells(page, []);
    await ticks(page, 30);
    await checkCells(page, ['tick:30']);
    return problems;
  },

  async cellsMatchTheModelScalar(browser) {
    const {page, problems} = await start(browser, {scalar: true});
    await ticks(page, 30);
    await checkCells(page, ['tick:30']);
    return problems;
  },

  async keysChangeRatesAndOverlay(browser) {
    const {page, problems} = await start(browser);
    const table = [
      ['1', ['reset: i', '1< >2 f: 0.03', 'q< >w k: 0.056', 'a< >s ru:0.09', 'z< >x rv:0.056']],
      // Back to the start, then the desktop's case of every rate moved.
      ['2qqaaazx' + 'x'.repeat(30), ['reset: i', '1< >2 f: 0.029', 'q< >w k: 0.058', 'a< >s ru:0.096',
        'z< >x rv:-0.00400001']],
    ];
    let events = [];
    for (const [keys, lines] of table) {
      await press(page, [...keys]);
      events = [...events, ...keyEvents(keys)];
      await ticks(page, 2);
      events.push('tick:2');
      check((await overlay(page)).join('\n') === lines.join('\n'), `after "${keys}": ${await overlay(page)}`);
      // The changed rates drive the model just as the model's own keys do.
      await checkCells(page, events);
    }
    return problems;
  },

  async shiftAndUpperCaseIgnored(browser) {
    const {page, problems} = await start(browser);
    // Shift+1 types "!", Shift+q "Q": neither is a key of the model's.
    for (const key of ['Digit1', 'KeyQ', 'KeyA', 'KeyZ', 'KeyI']) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key);
      await page.keyboard.up('Shift');
    }
    await press(page, ['Q', 'W', 'A', 'S', 'Z', 'X', 'I', 'Escape']);
    await ticks(page, 3);
    check((await overlay(page)).join('\n') === kOverlayAtStart.join('\n'), `overlay ${await overlay(page)}`);
    await checkCells(page, ['tick:3']);
    return problems;
  },

  async dragErasesTheDesktopsCells(browser) {
    const {page, problems} = await start(browser);
    await ticks(page, 10);
    // Across the seed block, a position outside the canvas on the way.
    const motions = await drag(page, [[290, 140], [300, 150], [330, 170], [360, 200], [420, 240], [610, 250], [
      400, 220]]);
    const events = ['tick:10', ...motions];
    const erased = modelLevels(events);
    const untouched = modelLevels(['tick:10']);
    check(erased.flat().join() !== untouched.flat().join(), 'the drag erases nothing in the model');
    // Input asks for no redisplay: the erased patches show with the next
    // tick.
    await frame(page);
    await checkCells(page, ['tick:10']);
    await ticks(page, 1);
    await checkCells(page, [...events, 'tick:1']);
    return problems;
  },

  async resetKeyRestarts(browser) {
    const {page, problems} = await start(browser);
    await press(page, ['1', '1']);
    await ticks(page, 12);
    await press(page, ['i']);
    await ticks(page, 1);
    // The pattern anew, the tuned rate kept.
    await checkCells(page, ['key:49', 'key:49', 'tick:12', 'key:105', 'tick:1']);
    check((await overlay(page))[1] === '1< >2 f: 0.031', `overlay ${await overlay(page)}`);
    return problems;
  },

  // A tick that falls due while the page is hidden waits until it is
  // shown again.
  async hiddenPagePauses(browser) {
    const {page, problems} = await start(browser);
    await page.evaluate(() => {
      window.testHidden = true;
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => window.testHidden});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await ticks(page, 1);
    check(await page.evaluate(() => window.testClock.held()) === 0, 'a tick armed while hidden');
    await checkCells(page, []);
    await page.evaluate(() => {
      window.testHidden = false;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await frame(page);
    check(await page.evaluate(() => window.testClock.held()) === 1, 'the tick did not run when shown');
    await ticks(page, 1);
    await checkCells(page, ['tick:2']);
    return problems;
  },

  // As a browser without WebGL 2: a message in the page, no program.
  async withoutWebGl2Says(browser) {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(`${baseUrl}/`, {waitUntil: 'load'});
    const shown = await page.$eval('#message', (m) => [m.hidden, m.textContent]);
    check(!shown[0] && /needs WebGL 2/.test(shown[1]), `the message: ${shown}`);
    check(await page.$eval('#canvas', (c) => c.hidden), 'the canvas is still shown');
    check(!requests.some((url) => url.endsWith('.wasm')), 'a program was loaded all the same');
    return problems;
  },

  tickRate: (browser) => tickRate(browser, false),
  tickRateScalar: (browser) => tickRate(browser, true),
};

if (!(caseName in cases)) {
  console.error(`usage: node browser_test.mjs {${Object.keys(cases).join('|')}} --site DIR --model MODEL --chromium PATH`);
  process.exit(2);
}

const server = await serve(options.site);
const baseUrl = `http://127.0.0.1:${server.address().port}`;
const profile = mkdtempSync(join(tmpdir(), 'morvane-chromium-'));
// No network but the page's: Chromium's own connections are refused here.
// Software WebGL through SwiftShader, as on a machine without a GPU.
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`];
// Chromium will not start as root with its sandbox.
if (process.getuid && process.getuid() === 0) {
  args.push('--no-sandbox');
}
const browser = await puppeteer.launch({executablePath: options.chromium, headless: true, args,
  userDataDir: profile});
let status = 0;
try {
  const problems = await cases[caseName](browser);
  check(problems.length === 0, `the page reported:\n  ${problems.join('\n  ')}`);
  console.log(`${caseName}: passed`);
} catch (error) {
  console.error(`${caseName}: FAILED: ${error instanceof Failure ? error.message : error.stack}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
  rmSync(profile, {recursive: true, force: true});
}
process.exit(status);
