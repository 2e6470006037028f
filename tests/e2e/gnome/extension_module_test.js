// The module form of the extension's shared files loads as ES modules and offers what the
// legacy form offers: gjs -m extension_module_test.js MODULE_DIR LEGACY_SHARED_DIR.
import System from 'system';

const [moduleDir, sharedDir] = System.programArgs;
imports.searchPath.unshift(sharedDir);

let failures = 0;
for (const name of ['logic', 'interface', 'overlay', 'indicator', 'service']) {
    const module = await import(`file://${moduleDir}/${name}.js`);
    const offered = Object.keys(module.default).sort();
    const legacy = Object.keys(imports[name].zelvaroExports).sort();
    if (JSON.stringify(offered) !== JSON.stringify(legacy)) {
        failures++;
        print(`FAIL ${name}: ${offered} against ${legacy}`);
    }
}
const {default: Logic} = await import(`file://${moduleDir}/logic.js`);
const screen = [{x: 0, y: 0, width: 100, height: 100}];
if (Logic.checkFrame({x: 0, y: 0, width: 10, height: 10}, screen) !== null) {
    failures++;
    print('FAIL the module form refuses a good frame');
}
if (failures > 0)
    System.exit(1);
print('all passed');
