<map version="freeplane 1.12.1">
<node TEXT="">
<richcontent TYPE="NODE"><html><body><p><b>Test</b>map</p><p>for tests</p></body></html></richcontent>
<richcontent TYPE="NOTE"><html><body><p>root note</p></body></html></richcontent>
<node POSITION="right" FOLDED="true">
<richcontent TYPE="DETAILS" HIDDEN="true"><html><body><p>details</p></body></html></richcontent>
<richcontent TYPE="NODE"><html><body><p>rich</p></body></html></richcontent>
<richcontent TYPE="NODE"><html><body><p>second title</p></body></html></richcontent>
<node TEXT="a"><node TEXT="a1"><node TEXT="a11"/></node></node>
<node TEXT="b"><richcontent><html><body>untyped</body></html></richcontent></node>
</node>
<node TEXT="left" POSITION="left"><richcontent TYPE="NOTE">no html</richcontent><richcontent TYPE="NOTE"><html/></richcontent></node>
</node>
</map>
