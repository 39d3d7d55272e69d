// The composer's values from a record, and the paragraphs they fill (current year 2025).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { holderOf, mrzLine, placeholderReplacements, placeFromCard } from '../../../page/pure/composer.mjs';
import { DEFAULT_TEMPLATES, replacePlaceholders } from '../../../page/pure/templates.mjs';
import { buildRecord } from '../../support/fake_reader_service.mjs';

const MISSING = '...........';
const TABLE_PLACE = 'عين الدفلى';
const YEAR = 2025;

// The paragraph `template` makes of `record`, with the hand-entered `extra` and the place of birth
// as the look-up gave it.
function paragraph(record, template, { extra = {}, place = TABLE_PLACE } = {}) {
  return replacePlaceholders(template, placeholderReplacements(holderOf(record, YEAR), extra, place));
}

test('names: sources in order, the Arabic part, the Latin name and the subtitle', () => {
  const cases = [
    ['additional first', { additional: { nameOfHolder: 'A<<ألف', otherNames: 'B<<باء' } }, 'ألف|باء|BENALI AHMED', 'ألف باء'],
    ['empty Arabic part gives the Latin part', { additional: { nameOfHolder: 'BENALI<<', otherNames: 'AHMED<< ' } }, 'BENALI|AHMED|BENALI AHMED', 'BENALI AHMED'],
    ['"]" removed after "<<"', { additional: { nameOfHolder: 'X<<بن]علي]<<Y', otherNames: '' } }, 'بنعلي|أحمد|BENALI AHMED', 'بنعلي أحمد'],
    ['"]" stays without "<<"', { additional: { nameOfHolder: 'بن]علي', otherNames: '' } }, 'بن]علي|أحمد|BENALI AHMED', 'بن]علي أحمد'],
    ['Arabic without "<<", trimmed', { additional: { nameOfHolder: '  بن علي  ', otherNames: '' } }, 'بن علي|أحمد|BENALI AHMED', 'بن علي أحمد'],
    ['Latin without "<<", trimmed', { additional: { nameOfHolder: ' BENALI ', otherNames: '' } }, 'BENALI|أحمد|BENALI AHMED', 'BENALI أحمد'],
    ['basic when additional is empty', { additional: { nameOfHolder: '', otherNames: '' }, basic: { surname: 'Y<<يوسف', name: 'Z<<زينب' } }, 'يوسف|زينب|Y Z', 'يوسف زينب'],
    ['personal only when both are empty',
      { additional: { nameOfHolder: '', otherNames: '' }, basic: { surname: '', name: '' }, personal: { nameOfHolder: 'K<<كريم', otherNames: 'L<<ليلى' } },
      'كريم|ليلى|', 'كريم ليلى'],
    ['Arabic-only basic surname stands in the Latin name', { basic: { surname: 'بن علي', name: 'AHMED<<أحمد' } }, 'بن علي|أحمد|بن علي AHMED', 'بن علي أحمد'],
    ['a basic name without a Latin part stands whole in the Latin name', { basic: { surname: '<<بن علي ', name: '' } }, 'بن علي|أحمد|<<بن علي', 'بن علي أحمد'],
    ['blank Arabic names: the subtitle is the Latin name', { additional: { nameOfHolder: ' ', otherNames: ' ' } }, '||BENALI AHMED', 'BENALI AHMED'],
    ['names as { value } objects', { additional: { nameOfHolder: { value: 'A<<ألف' }, otherNames: { value: 'B<<باء' } } }, 'ألف|باء|BENALI AHMED', 'ألف باء'],
  ];
  for (const [what, fields, names, subtitle] of cases) {
    const record = buildRecord(fields);
    assert.deepEqual([paragraph(record, '[اللقب]|[الاسم]|[اللاتينية]'), holderOf(record, YEAR).fullNameDisplay], [names, subtitle], what);
  }
});

test('the age badge', () => {
  const warning = 'badge badge-warning';
  const success = 'badge badge-success';
  const cases = [
    ['01/01/2006', '19 سنة', success],
    ['31/12/2007', '18 سنة (قاصر)', warning],
    ['01/01/1966', '59 سنة', success],
    ['01/01/1965', '60 سنة (طلب شهادة طبية)', warning],
    ['', '0 سنة (قاصر)', warning],
    ['01/01/26', '99 سنة (طلب شهادة طبية)', warning],
    ['15/08/100', '-75 سنة (قاصر)', warning],
  ];
  for (const [dob, text, className] of cases) {
    assert.deepEqual(holderOf(buildRecord({ basic: { dateOfBirth: dob } }), YEAR).badge, { className, text }, dob);
  }
});

test('gender words', () => {
  const female = 'السيدة|بنت|المولودة';
  const male = 'السيد|بن|المولود';
  const cases = [
    [{ sex: 'F' }, female],
    [{ sex: ' f ' }, female],
    [{ sex: 'Female' }, female],
    [{ sex: 'M' }, male],
    [{ sex: 'أنثى' }, male],
    [{ sex: '', gender: 'F' }, female],
    [{ sex: '', gender: '' }, male],
    [{ sex: undefined }, male],
    [{ sex: 'M', gender: 'F' }, male],
  ];
  for (const [basic, words] of cases) {
    assert.equal(paragraph(buildRecord({ basic }), '[تشريف]|[بن]|[المولود]'), words, JSON.stringify(basic));
  }
});

test('from the NIN: the person, the NIN text and the birth-certificate number', () => {
  const withNin = (additional, basic = '') => buildRecord({ additional: { personalNumber: additional }, basic: { personalNumber: basic } });
  const cases = [
    ['18 characters', withNin('109851415001234567'), '109851415001234567', 'شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109851415001234567'],
    ['17 characters', withNin('10985141500123456'), '10985141500123456', `شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 10985141500123456`],
    ['19 characters', withNin('1098514150012345678'), '1098514150012345678', `شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 1098514150012345678`],
    ['not trimmed', withNin(' 09851415001234567'), ' 09851415001234567', 'شهادة ميلاد رقم 00123|رقم تعريفه الوطني  09851415001234567'],
    ['the basic NIN when the additional one is empty', withNin('', '109850001001234567'), '109850001001234567', 'شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109850001001234567'],
    ['no NIN', withNin(''), '', `شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني ${MISSING}`],
  ];
  for (const [what, record, nin, texts] of cases) {
    const holder = holderOf(record, YEAR);
    assert.deepEqual([holder.nin, holder.docNum, holder.histKey], [nin, '123456789', `${nin}_123456789`], what);
    assert.equal(paragraph(record, '[شهادة]|[الوطني]'), texts, what);
  }
  const noDocument = holderOf(buildRecord({ basic: { documentNumber: undefined } }), YEAR);
  assert.deepEqual([noDocument.docNum, noDocument.histKey], ['', '109851415001234567_']);
});

test('the place of birth from the card', () => {
  const cases = [
    ['the Arabic part', 'ALGER CENTRE<<الجزائر الوسطى', 'الجزائر الوسطى'],
    ['without "<<", trimmed', ' وهران ', 'وهران'],
    ['blank without "<<"', ' \u00a0 ', MISSING],
    ['a blank Arabic part gives the Latin part', 'ORAN<< ', 'ORAN'],
    ['both parts blank', ' << ', MISSING],
    ['absent', undefined, MISSING],
    ['as UTF-8 bytes', String.fromCharCode(...Buffer.from('ORAN<<وهران', 'utf8')), 'وهران'],
  ];
  for (const [what, placeOfBirth, place] of cases) {
    assert.equal(placeFromCard(buildRecord({ additional: { placeOfBirth } }).personalDetails.additionalDetails), place, what);
  }
});

test('document name, nationality, issue data and the hand-entered details', () => {
  const slots = ['identity', 'nationality', 'issue', 'father', 'mother', 'place', 'address', 'job'];
  const template = '[الهوية]|[جنسية]|[الاصدار]|[الاب]|[الام]|[مكان]|[العنوان]|[مهنة]';
  const none = { dateOfIssue: '', issuingAuthority: '' };
  const cases = [
    ['document type empty', { basic: { documentType: '' }, document: { documentType: '' } }, {}, { identity: 'بموجب بطاقة التعريف الوطنية رقم 123456789' }],
    ['"P" is the passport', { basic: { documentType: 'P' } }, {}, { identity: 'بموجب جواز السفر رقم 123456789' }],
    ['document section when basic is empty', { basic: { documentType: '' }, document: { documentType: 'P<' } }, {}, { identity: 'بموجب جواز السفر رقم 123456789' }],
    ['"D" is the driving licence, "P" too', { basic: { documentType: 'PD' } }, {}, { identity: 'بموجب رخصة السياقة رقم 123456789' }],
    ['"D" wins wherever it stands', { basic: { documentType: 'DP' } }, {}, { identity: 'بموجب رخصة السياقة رقم 123456789' }],
    ['lower case not recognised', { basic: { documentType: 'pd' } }, {}, { identity: 'بموجب بطاقة التعريف الوطنية رقم 123456789' }],
    ['no document number', { basic: { documentNumber: undefined } }, {}, { identity: 'بموجب بطاقة التعريف الوطنية رقم ' }],
    ['nationality DZA', {}, {}, { nationality: 'الجزائرية' }],
    ['nationality empty', { basic: { nationality: '' } }, {}, { nationality: 'الجزائرية' }],
    ['another code stands', { basic: { nationality: 'TUN' } }, {}, { nationality: 'TUN' }],
    ['hand-entered nationality wins', { basic: { nationality: 'TUN' } }, { nationality: 'مغربية' }, { nationality: 'مغربية' }],
    ['issue data from additional document', {}, {}, { issue: 'الصادرة عن دائرة سيدي امحمد بتاريخ 01/02/2020' }],
    ['blank part after "<<" gives the first part', { additionalDocument: { issuingAuthority: 'DAIRA_DE_BAB_EL_OUED<<  ' } }, {},
      { issue: 'الصادرة عن DAIRA DE BAB EL OUED بتاريخ 01/02/2020' }],
    ['without "<<" underscores and blanks stay', { additionalDocument: { issuingAuthority: ' DAIRA_X ' } }, {}, { issue: 'الصادرة عن  DAIRA_X  بتاريخ 01/02/2020' }],
    ['each field from its own section',
      { additionalDocument: none, document: { dateOfIssue: '03/03/2021' }, basic: { dateOfIssue: '04/04/2022', issuingAuthority: 'WILAYA<<ولاية' } },
      {}, { issue: 'الصادرة عن ولاية بتاريخ 03/03/2021' }],
    ['no issue data', { additionalDocument: none, basic: none }, {}, { issue: `الصادرة عن ${MISSING} بتاريخ ${MISSING}` }],
    ['no details: missing values, the place given, the card address', {}, {},
      { father: MISSING, mother: MISSING, place: TABLE_PLACE, address: 'المقيم بـ حي 100 مسكن، الجزائر', job: `مهنته: ${MISSING}` }],
    ['no address anywhere', { additional: { address_ar: '' } }, {}, { address: `المقيم بـ ${MISSING}` }],
    ['hand-entered details win', {}, { father: 'محمد', mother: 'فاطمة', birthplace: 'البليدة', address: 'وهران', job: 'تاجر', nationality: '' },
      { nationality: 'الجزائرية', father: 'محمد', mother: 'فاطمة', place: 'البليدة', address: 'المقيم بـ وهران', job: 'مهنته: تاجر' }],
    ['details that are not texts', {}, { father: 7, mother: null, job: false }, { father: '7', mother: MISSING, job: 'مهنته: false' }],
  ];
  for (const [what, fields, extra, expected] of cases) {
    const values = paragraph(buildRecord(fields), template, { extra }).split('|');
    const shown = Object.fromEntries(slots.map((slot, i) => [slot, values[i]]));
    for (const [slot, value] of Object.entries(expected)) assert.equal(shown[slot], value, `${what}: ${slot}`);
  }
});

test('placeholders: every occurrence, in table order, inserted literally', () => {
  const cases = [
    ['twice', '[الاسم]-[الاسم]', {}, 'أحمد-أحمد'],
    ['none', 'نص بلا متغيرات $1', {}, 'نص بلا متغيرات $1'],
    ['variant forms stay', '[ مكان] [مكان ] [الأب]', {}, '[ مكان] [مكان ] [الأب]'],
    ['a later placeholder inside a father\'s name is filled', '[الاب]', { father: 'محمد [مكان]' }, `محمد ${TABLE_PLACE}`],
    ['an earlier placeholder inside an address stays', '[العنوان]', { address: 'حي [الاب]' }, 'المقيم بـ حي [الاب]'],
    ['dollar patterns inserted unchanged', '[الاب]|[مهنة]', { father: "$& $1 $$ $` $'", job: '$<name>' }, "$& $1 $$ $` $'|مهنته: $<name>"],
    ['no date of birth', '[تاريخ]', {}, 'بتاريخ  ()'],
  ];
  for (const [what, template, extra, expected] of cases) {
    const record = buildRecord(what === 'no date of birth' ? { basic: { dateOfBirth: undefined } } : {});
    assert.equal(paragraph(record, template, { extra }), expected, what);
  }
  assert.equal(paragraph(buildRecord({ basic: { dateOfBirth: '05/03/2003' } }), '[تاريخ]'),
    'بتاريخ الخامس من شهر مارس سنة ألفين وثلاثة (05/03/2003)');
});

test('the default witness and heir paragraphs leave out what they do not name', () => {
  const record = buildRecord({ basic: { sex: 'F' } });
  const extra = { father: 'محمد', mother: 'فاطمة', job: 'مهندس' };
  const witness = paragraph(record, DEFAULT_TEMPLATES.p2_tpl, { extra });
  const heir = paragraph(record, DEFAULT_TEMPLATES.p3_tpl, { extra });
  assert.doesNotMatch(witness, /فاطمة|شهادة ميلاد/);
  assert.doesNotMatch(heir, /فاطمة|بموجب|الصادرة عن/);
  assert.match(heir, /^\*السيدة بن علي أحمد بنت محمد\* \(BENALI AHMED\) المولودة /);
});

test('the MRZ line', () => {
  const cases = [
    ['the MRZ text', {}, 'IDDZA1234567890<<<<<<<<<<<<<<<'],
    ['the document type without it', { basic: { mrzString: '', documentType: 'P' } }, 'P — MRZ'],
    ['neither', { basic: { mrzString: undefined, documentType: '' }, document: { documentType: undefined } }, ' — MRZ'],
  ];
  for (const [what, fields, line] of cases) assert.equal(mrzLine(holderOf(buildRecord(fields), YEAR)), line, what);
});
